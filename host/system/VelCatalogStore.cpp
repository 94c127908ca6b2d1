#include "host/system/VelCatalogStore.h"

#include "host/system/VelCatalogFile.h"
#include "host/system/VelFlatMap.h"

#include <toml++/toml.h>

#include <algorithm>
#include <atomic>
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

// Reads one file (VelReadCatalogFile): its values by key, or the first problem.
CatalogFile ParseFile(const std::string& path) {
    VelCatalogFileContents contents = VelReadCatalogFile(path);
    CatalogFile file;
    file.Ok = contents.Ok;
    file.Error = std::move(contents.Error);
    for (VelCatalogFileValue& value : contents.Values)
        file.Values.emplace(std::move(value.Key), std::move(value.Text));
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

    // Counts the times the resolutions were dropped (see Generation).
    std::atomic<std::uint64_t> Dropped{0};

    // Everything parsed and resolved: only Reset drops it.
    void DropCache() {
        Dropped.fetch_add(1, std::memory_order_release);
        Catalogs.clear();
        ForgetRecents();
        Files.clear();
        Stamps.clear();
        Read.clear();
    }

    // Which files and sources make up each catalog depends on the directories, the language
    // and the sources; a file's contents do not, so parsed files are kept.
    void DropResolutions() {
        Dropped.fetch_add(1, std::memory_order_release);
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

std::uint64_t VelCatalogStore::Generation() const {
    return Impl->Dropped.load(std::memory_order_acquire);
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
