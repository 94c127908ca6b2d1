#include "host/system/VelCatalogStore.h"

#include "host/system/VelFlatMap.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace {

enum Kind { Messages = 0, Resources = 1, KindCount = 2 };

const char* const KindSuffix[KindCount] = {".messages.toml", ".resources.toml"};

// One catalog file as read from disk. A broken file keeps only its error message.
struct CatalogFile {
    bool Ok = false;
    std::string Error;
    std::unordered_map<std::string, std::string> Values;
};

// One layer of a catalog: the texts of a file, or of a source. Broken files are kept (they hold
// no values) so that Load can report them.
struct CatalogLayer {
    const std::unordered_map<std::string, std::string>* Values = nullptr;
    const CatalogFile* File = nullptr; // null for a source's layer
};

// The texts of one kind of a resolved catalog, its layers merged (the first layer holding a key
// wins) into one flat table: panels look up several keys per row, and a look-up here touches one
// slot and one text instead of walking each layer's nodes. Keys and texts stay in the layers.
class MergedTexts {
public:
    void Build(const std::vector<CatalogLayer>& layers) {
        for (const CatalogLayer& layer : layers)
            for (const auto& [key, text] : *layer.Values)
                if (!Texts.Find(key))
                    Texts.Set(key, &text);
    }
    const std::string* Find(std::string_view key) const {
        const std::string* const* text = Texts.Find(key);
        return text ? *text : nullptr;
    }

private:
    VelFlatMap<std::string_view, const std::string*> Texts;
};

// The layers found for one catalog, per kind, in look-up order, and their merged texts.
struct Catalog {
    std::vector<CatalogLayer> Layers[KindCount];
    MergedTexts Texts[KindCount];
};

// A flattened leaf of a TOML document, with the position of its key for ordering and duplicate
// reports, and the position of its value for unsupported-type reports.
struct Leaf {
    std::string Key;
    std::string Value;
    const char* Unsupported = nullptr;
    toml::source_position KeyAt;
    toml::source_position ValueAt;
};

std::string Located(const std::string& path, const toml::source_position& at,
                    const std::string& what) {
    return path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what;
}

// `text` on one line: the parser's descriptions quote the input, which may hold line breaks and
// other control characters; they are written as escapes ("\n", "\x01").
std::string OneLineText(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string line;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\t')
            line += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            (line += "\\x") += {hex[byte >> 4], hex[byte & 0xF]};
        else
            line += c;
    }
    return line;
}

std::string FloatText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const char* UnsupportedName(toml::node_type type) {
    switch (type) {
    case toml::node_type::array:
        return "an array";
    case toml::node_type::date:
        return "a date";
    case toml::node_type::time:
        return "a time";
    case toml::node_type::date_time:
        return "a date-time";
    default:
        return "this value";
    }
}

// The leaf for `node`, a value that is not a table, under the full key `full`.
Leaf MakeLeaf(std::string full, const toml::key& key, const toml::node& node) {
    Leaf leaf;
    leaf.Key = std::move(full);
    leaf.KeyAt = key.source().begin;
    leaf.ValueAt = node.source().begin;
    if (!leaf.KeyAt)
        leaf.KeyAt = leaf.ValueAt;
    switch (node.type()) {
    case toml::node_type::string:
        leaf.Value = node.as_string()->get();
        break;
    case toml::node_type::integer:
        leaf.Value = std::to_string(node.as_integer()->get());
        break;
    case toml::node_type::floating_point:
        leaf.Value = FloatText(node.as_floating_point()->get());
        break;
    case toml::node_type::boolean:
        leaf.Value = node.as_boolean()->get() ? "true" : "false";
        break;
    default:
        leaf.Unsupported = UnsupportedName(node.type());
        break;
    }
    return leaf;
}

// Every leaf of `document`, depth first in key order, with an explicit stack of the tables being
// walked so that no nesting can exhaust the call stack.
void Flatten(const toml::table& document, std::vector<Leaf>& leaves) {
    struct Frame {
        const toml::table* Table;
        toml::table::const_iterator At;
        std::string Prefix;
    };
    std::vector<Frame> stack;
    stack.push_back({&document, document.cbegin(), std::string()});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.At == frame.Table->cend()) {
            stack.pop_back();
            continue;
        }
        const toml::key& key = frame.At->first;
        const toml::node& node = frame.At->second;
        ++frame.At;
        std::string full(key.str());
        if (!frame.Prefix.empty())
            full = frame.Prefix + "." + full;
        if (const toml::table* inner = node.as_table()) {
            // `frame` is not used past this point: the push may move it.
            stack.push_back({inner, inner->cbegin(), std::move(full)});
            continue;
        }
        leaves.push_back(MakeLeaf(std::move(full), key, node));
    }
}

// Refuses, before the TOML parser sees it, a text whose keys and values nest deeper than
// VelCatalogStore::MaxNesting: each part of a dotted key (in a [table] header too), each inline
// table and each array counts one level, so one key of 100,000 parts is refused here instead of
// exhausting the stack of the parser or of the tables it builds. Strings and comments are
// skipped; anything else that is not TOML is left for the parser to report. Empty when the text
// is within the limit, else "LINE:COLUMN: what is wrong".
std::string CheckNesting(std::string_view text, const std::string& path) {
    const std::size_t limit = VelCatalogStore::MaxNesting;
    struct Frame {
        bool Table;        // an inline table (keys and values), else an array (values)
        std::size_t Depth; // the depth of what the frame holds
    };
    std::vector<Frame> frames;
    std::size_t headerDepth = 0; // the parts of the last [table] header
    bool inKey = true;           // at a key (before its '='), else at a value
    std::size_t keyParts = 0;
    bool statementStart = true;
    std::size_t line = 1, lineStart = 0;
    auto base = [&] { return frames.empty() ? headerDepth : frames.back().Depth; };
    auto tooDeep = [&](std::size_t at) {
        toml::source_position where{static_cast<toml::source_index>(line),
                                    static_cast<toml::source_index>(at - lineStart + 1)};
        return Located(path, where,
                       "keys and values nested more than " + std::to_string(limit) +
                           " levels deep (each part of a dotted key, each inline table and each "
                           "array is one level)");
    };
    // Skips the string that starts at text[i]; answers the index just past it.
    auto skipString = [&](std::size_t i) {
        const char quote = text[i];
        const bool multi = text.compare(i, 3, std::string(3, quote)) == 0;
        i += multi ? 3 : 1;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\\' && quote == '"') {
                i += 2;
                continue;
            }
            if (c == '\n') {
                if (!multi)
                    return i; // unterminated: the parser reports it
                ++line;
                lineStart = i + 1;
            }
            if (c == quote && (!multi || text.compare(i, 3, std::string(3, quote)) == 0))
                return i + (multi ? 3 : 1);
            ++i;
        }
        return i;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = ++i;
            if (frames.empty()) {
                inKey = true;
                keyParts = 0;
                statementStart = true;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        const bool atStart = statementStart;
        statementStart = false;
        if (c == '"' || c == '\'') {
            if (inKey && keyParts == 0)
                keyParts = 1;
            i = skipString(i);
            continue;
        }
        if (atStart && frames.empty() && c == '[') {
            // A [table] or [[array of tables]] header: its parts are the depth of what follows.
            std::size_t parts = 1;
            ++i;
            while (i < text.size() && text[i] != ']' && text[i] != '\n') {
                if (text[i] == '"' || text[i] == '\'') {
                    i = skipString(i);
                    continue;
                }
                if (text[i] == '.' && ++parts > limit)
                    return tooDeep(i);
                ++i;
            }
            headerDepth = parts;
            inKey = false; // the rest of the line is no key
            continue;
        }
        if (inKey) {
            if (c == '.') {
                if (base() + ++keyParts > limit)
                    return tooDeep(i);
            } else if (c == '=') {
                inKey = false;
            } else if (c == '}' && !frames.empty() && frames.back().Table) {
                frames.pop_back(); // an empty inline table
                inKey = false;
            } else if (keyParts == 0) {
                keyParts = 1;
            }
            ++i;
            continue;
        }
        // At a value.
        if (c == '{' || c == '[') {
            // The table or array is the value of its key (in a table) or one level below the
            // array that holds it.
            const std::size_t depth =
                frames.empty() || frames.back().Table ? base() + keyParts : base() + 1;
            if (depth > limit)
                return tooDeep(i);
            frames.push_back({c == '{', depth});
            inKey = c == '{';
            keyParts = 0;
        } else if ((c == '}' || c == ']') && !frames.empty()) {
            frames.pop_back();
            if (frames.empty())
                keyParts = 0;
        } else if (c == ',' && !frames.empty() && frames.back().Table) {
            inKey = true;
            keyParts = 0;
        }
        ++i;
    }
    return std::string();
}

// Reads and flattens one file. The first problem in document order makes the file broken.
CatalogFile ParseFile(const std::string& path) {
    CatalogFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.Error = path + ": the file cannot be opened";
        return file;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        file.Error = path + ": the file cannot be read";
        return file;
    }

    const std::string text = content.str();
    file.Error = CheckNesting(text, path);
    if (!file.Error.empty())
        return file;
    toml::table document;
    try {
        document = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        file.Error = Located(path, error.source().begin, OneLineText(error.description()));
        return file;
    }

    std::vector<Leaf> leaves;
    Flatten(document, leaves);
    // Table iteration is in key order; problems are reported in the order they are written.
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Leaf& a, const Leaf& b) { return a.KeyAt < b.KeyAt; });

    std::unordered_map<std::string, toml::source_position> firstAt;
    for (Leaf& leaf : leaves) {
        if (leaf.Unsupported) {
            file.Error = Located(path, leaf.ValueAt,
                                 std::string(leaf.Unsupported) + " is not a catalog value (key '" +
                                     leaf.Key + "'); use a string, number or boolean");
            file.Values.clear();
            return file;
        }
        auto [first, inserted] = firstAt.emplace(leaf.Key, leaf.KeyAt);
        if (!inserted) {
            file.Error = Located(path, leaf.KeyAt,
                                 "duplicate key '" + leaf.Key + "' (first defined at line " +
                                     std::to_string(first->second.line) + ", column " +
                                     std::to_string(first->second.column) + ")");
            file.Values.clear();
            return file;
        }
        file.Values.emplace(std::move(leaf.Key), std::move(leaf.Value));
    }
    file.Ok = true;
    return file;
}

// What tells a parsed file from an edited one.
struct FileStamp {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Modified{};
    std::size_t Contents = 0;
    bool operator==(const FileStamp& other) const {
        return Size == other.Size && Modified == other.Modified && Contents == other.Contents;
    }
};

FileStamp StampOf(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.Size = std::filesystem::file_size(path, error);
    stamp.Modified = std::filesystem::last_write_time(path, error);
    // Where modification times come in whole seconds (the MinGW runtime's do), a file rewritten
    // within the same second at the same size would pass for the one parsed: its bytes tell.
    if (stamp.Modified.time_since_epoch() % std::chrono::seconds(1) ==
        std::filesystem::file_time_type::duration::zero()) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        stamp.Contents = std::hash<std::string>()(bytes);
    }
    return stamp;
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

const VelCatalogSource::Layer* VelCatalogSource::Find(const std::string& name,
                                                      const std::string& language) const {
    const auto catalog = Catalogs.find(name);
    if (catalog == Catalogs.end())
        return nullptr;
    const auto layer = catalog->second.find(language);
    return layer == catalog->second.end() ? nullptr : &layer->second;
}

std::vector<std::string> VelCatalogSource::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : Catalogs)
        names.push_back(entry.first);
    return names;
}

struct VelCatalogStore::State {
    mutable std::mutex Lock;
    std::vector<std::string> Directories;
    std::vector<std::shared_ptr<const VelCatalogSource>> Sources;
    std::string LanguageFolder;

    // Files by path; node-based, so the pointers held by catalogs stay valid.
    std::unordered_map<std::string, CatalogFile> Files;
    std::unordered_map<std::string, FileStamp> Stamps;
    std::unordered_map<std::string, Catalog> Catalogs;
    // The catalogs Find answered from lately (node-based map: the pointers stay valid until the
    // resolutions are dropped).
    struct Recent {
        std::string Name;
        const Catalog* Found = nullptr;
    };
    static constexpr std::size_t RecentCount = 4;
    Recent Recents[RecentCount];
    std::size_t NextRecent = 0;
    void ForgetRecents() {
        for (Recent& recent : Recents)
            recent.Found = nullptr;
    }
    std::vector<std::string> Read;

    std::vector<std::string> ErrorList;
    std::unordered_set<std::string> ErrorSeen;

    // Catalogs that loaded modules bring (name to folder), and the folders warned about.
    std::unordered_map<std::string, std::string> Expected;
    std::unordered_set<std::string> Warned;
    std::ostream* WarningSink = &std::cerr;

    void WarnIfExpected(const std::string& name) {
        const auto expected = Expected.find(name);
        if (expected == Expected.end() || !Warned.insert(expected->second).second || !WarningSink)
            return;
        *WarningSink << "warning: catalog '" << name << "' of the module in " << expected->second
                     << " is not found (searched: " << SearchPathText()
                     << "); the module's panels show empty texts until that folder is on the "
                        "catalog search path\n"
                     << std::flush;
    }

    // Everything parsed and resolved: only Reset drops it.
    void DropCache() {
        Catalogs.clear();
        ForgetRecents();
        Files.clear();
        Stamps.clear();
        Read.clear();
    }

    // Which files and sources make up each catalog depends on the directories, the language
    // and the sources; a file's contents do not, so parsed files are kept.
    void DropResolutions() {
        Catalogs.clear();
        ForgetRecents();
    }

    // The parsed file at `path`: parsed on first use, and again only when its size or
    // modification time is not what it was when it was parsed.
    const CatalogFile& File(const std::string& path) {
        const FileStamp stamp = StampOf(path);
        auto found = Files.find(path);
        if (found != Files.end()) {
            if (Stamps[path] == stamp)
                return found->second;
            Files.erase(found);
        }
        CatalogFile& file = Files.emplace(path, ParseFile(path)).first->second;
        Stamps[path] = stamp;
        Read.push_back(path);
        if (!file.Ok && ErrorSeen.insert(file.Error).second)
            ErrorList.push_back(file.Error);
        return file;
    }

    // The resolved catalog, or null for a name that is not a plain name.
    const Catalog* Resolve(const std::string& name) {
        // Only plain names are ever resolved, so a resolved name needs no second check.
        auto found = Catalogs.find(name);
        if (found != Catalogs.end())
            return &found->second;
        if (!IsPlainName(name))
            return nullptr;

        Catalog catalog;
        for (int kind = 0; kind < KindCount; ++kind) {
            const std::string fileName = name + KindSuffix[kind];
            for (const std::string& directory : Directories) {
                std::vector<std::filesystem::path> candidates;
                if (!LanguageFolder.empty())
                    candidates.push_back(std::filesystem::path(directory) / LanguageFolder /
                                         fileName);
                candidates.push_back(std::filesystem::path(directory) / fileName);
                for (const std::filesystem::path& candidate : candidates) {
                    if (!IsRegularFile(candidate))
                        continue;
                    const CatalogFile& file = File(candidate.string());
                    catalog.Layers[kind].push_back({&file.Values, &file});
                }
            }
            for (const auto& source : Sources) {
                std::vector<std::string> languages;
                if (!LanguageFolder.empty())
                    languages.push_back(LanguageFolder);
                languages.emplace_back();
                for (const std::string& language : languages) {
                    const VelCatalogSource::Layer* layer = source->Find(name, language);
                    if (layer)
                        catalog.Layers[kind].push_back(
                            {kind == Messages ? &layer->Messages : &layer->Resources, nullptr});
                }
            }
        }
        if (catalog.Layers[Messages].empty() && catalog.Layers[Resources].empty())
            WarnIfExpected(name);
        for (int kind = 0; kind < KindCount; ++kind)
            catalog.Texts[kind].Build(catalog.Layers[kind]);
        return &Catalogs.emplace(name, std::move(catalog)).first->second;
    }

    const std::string* Find(const std::string& name, Kind kind, const std::string& key) {
        // A panel asks a few catalogs (its shader's, its frames') many times each: the latest
        // ones are kept at hand.
        for (const Recent& recent : Recents)
            if (recent.Found && recent.Name == name)
                return recent.Found->Texts[kind].Find(key);
        const Catalog* catalog = Resolve(name);
        if (!catalog)
            return nullptr;
        Recent& replaced = Recents[NextRecent];
        NextRecent = (NextRecent + 1) % RecentCount;
        replaced.Name = name;
        replaced.Found = catalog;
        return catalog->Texts[kind].Find(key);
    }

    std::string SearchPathText() const {
        if (Directories.empty())
            return "(empty search path)";
        std::string text;
        for (const std::string& directory : Directories) {
            if (!text.empty())
                text += ", ";
            text += directory;
        }
        if (!LanguageFolder.empty())
            text += " (language '" + LanguageFolder + "')";
        return text;
    }
};

VelCatalogStore::VelCatalogStore() : Impl(std::make_unique<State>()) {}

VelCatalogStore::~VelCatalogStore() = default;

VelCatalogStore& VelCatalogStore::Get() {
    static VelCatalogStore store;
    return store;
}

void VelCatalogStore::SetSearchPath(std::vector<std::string> directories) {
    directories.erase(std::remove(directories.begin(), directories.end(), std::string()),
                      directories.end());
    std::lock_guard<std::mutex> guard(Impl->Lock);
    Impl->Directories = std::move(directories);
    Impl->DropResolutions();
}

std::vector<std::string> VelCatalogStore::SearchPath() const {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    return Impl->Directories;
}

bool VelCatalogStore::SetLanguage(std::string language) {
    if (!language.empty() && !IsPlainName(language))
        return false;
    std::lock_guard<std::mutex> guard(Impl->Lock);
    if (language != Impl->LanguageFolder) {
        Impl->LanguageFolder = std::move(language);
        Impl->DropResolutions();
    }
    return true;
}

std::string VelCatalogStore::Language() const {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    return Impl->LanguageFolder;
}

VelCatalogStore::LoadResult VelCatalogStore::Load(const std::string& name) {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    const Catalog* catalog = Impl->Resolve(name);
    if (!catalog)
        return {false, "catalog name '" + name + "' is not a plain name"};

    LoadResult result;
    bool anyFound = false;
    for (const std::vector<CatalogLayer>& layers : catalog->Layers) {
        for (const CatalogLayer& layer : layers) {
            anyFound = true;
            if (!layer.File || layer.File->Ok)
                continue;
            if (!result.Message.empty())
                result.Message += '\n';
            result.Message += layer.File->Error;
        }
    }
    if (!anyFound)
        return {false,
                "catalog '" + name + "' not found on the search path: " + Impl->SearchPathText()};
    result.Ok = result.Message.empty();
    return result;
}

void VelCatalogStore::AddSource(std::shared_ptr<const VelCatalogSource> source) {
    if (!source)
        return;
    std::lock_guard<std::mutex> guard(Impl->Lock);
    Impl->Sources.push_back(std::move(source));
    Impl->DropResolutions();
}

void VelCatalogStore::RemoveSource(const VelCatalogSource* source) {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    auto& sources = Impl->Sources;
    const auto found = std::find_if(sources.begin(), sources.end(),
                                    [source](const auto& held) { return held.get() == source; });
    if (found == sources.end())
        return;
    sources.erase(found);
    Impl->DropResolutions();
}

const std::string* VelCatalogStore::FindMessage(const std::string& name, const std::string& key) {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    return Impl->Find(name, Messages, key);
}

const std::string* VelCatalogStore::FindResource(const std::string& name, const std::string& key) {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    return Impl->Find(name, Resources, key);
}

std::vector<std::string> VelCatalogStore::Errors() const {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    return Impl->ErrorList;
}

std::vector<std::string> VelCatalogStore::ReadFiles() const {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    return Impl->Read;
}

void VelCatalogStore::ExpectCatalog(const std::string& name, const std::string& folder) {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    Impl->Expected[name] = folder;
}

void VelCatalogStore::SetWarningSink(std::ostream* sink) {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    Impl->WarningSink = sink;
}

void VelCatalogStore::Reset() {
    std::lock_guard<std::mutex> guard(Impl->Lock);
    Impl->DropCache();
    Impl->Warned.clear();
    Impl->Directories.clear();
    Impl->Sources.clear();
    Impl->LanguageFolder.clear();
    Impl->ErrorList.clear();
    Impl->ErrorSeen.clear();
}

std::string VelCatalogStore::SubstituteParameters(const std::string& text,
                                                  const std::vector<std::string_view>& parameters) {
    if (parameters.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string::npos)
            break;
        result.append(text, at, open - at);
        std::size_t close = open + 1;
        std::size_t index = 0;
        // Digits beyond the parameter count cannot name a parameter; stop counting there so a
        // long run of digits cannot overflow.
        while (close < text.size() && text[close] >= '0' && text[close] <= '9') {
            if (index <= parameters.size())
                index = index * 10 + static_cast<std::size_t>(text[close] - '0');
            ++close;
        }
        const bool placeholder = close > open + 1 && close < text.size() && text[close] == '}';
        if (placeholder && index >= 1 && index <= parameters.size()) {
            result.append(parameters[index - 1]);
            at = close + 1;
        } else {
            result += '{';
            at = open + 1;
        }
    }
    result.append(text, at, std::string::npos);
    return result;
}

bool VelCatalogStore::IsPlainName(const std::string& name) {
    if (name.empty())
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}
