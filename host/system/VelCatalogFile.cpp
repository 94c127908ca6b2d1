#include "host/system/VelCatalogFile.h"

#include "host/system/VelCatalogStore.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace {

// A flattened leaf of a TOML document, with the position of its key for ordering and duplicate
// reports, and the position of its value for unsupported-type reports.
struct Leaf {
    std::string Key;
    std::string Value;
    bool IsString = false;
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
        leaf.IsString = true;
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

} // namespace

VelCatalogFileContents VelReadCatalogFile(const std::string& path) {
    VelCatalogFileContents file;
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
        VelCatalogFileValue value;
        value.Key = std::move(leaf.Key);
        value.Text = std::move(leaf.Value);
        value.IsString = leaf.IsString;
        value.Line = static_cast<int>(leaf.ValueAt.line);
        value.Column = static_cast<int>(leaf.ValueAt.column);
        file.Values.push_back(std::move(value));
    }
    file.Ok = true;
    return file;
}
