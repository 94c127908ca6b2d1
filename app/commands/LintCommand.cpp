// velrma lint: checks the catalogs that a scene's shaders (and its shader types) use, as the
// module will read them, and reports each problem with the catalog file's PATH:LINE:COLUMN:
//
//   errors    a file that does not parse; a .Min above its .Max; a number the module would
//             misread (".Default = \" 0.2 0.4 0.6\"" moves every number of a colour one place
//             on, "1,5" reads 1, "on" is false for a boolean)
//   warnings  a key that names no parameter of a shader using the catalog, or no known suffix
//             (with "did you mean"); a gap between enumeration labels; a .Widget or .Unit text
//             that no editor knows; a parameter shown without a label of its own
//
// Every file of every layer (language folder first, then the folder itself, for each directory of
// the scene's catalog path) is checked on its own; catalogs held in memory (MaterialX
// definitions) have no file to point into and are not checked, but their labels count; the range,
// enumeration and label checks look at the value the module reads (the first layer that has the
// key). Warnings exit 0, errors 1.
#include "app/commands/VelRmaCommands.h"

#include "app/script/VelRmaText.h"
#include "app/session/VelRmaSession.h"
#include "host/model/VelRmaModelFunctions.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/preview/VelPreviewBinding.h"
#include "host/system/VelCatalogFile.h"
#include "host/system/VelCatalogStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace {

// Gathers the parameters of a scene's shaders and shader types by catalog, reads the catalog files
// found for each, and prints what is wrong with them. Linter does this in three stages that must
// follow each other: AddParameter for every parameter, then Run, then Report. Run checks each
// entry of each file alone through CheckEntry, then each parameter across all files through
// CheckParameter. Both only add to the shared Findings list, which Report sorts, prints and turns
// into the exit status.
struct LintOptions {
    std::string Scene;
};

// One value of a catalog file, under its full key.
struct Entry {
    std::string Text;
    std::string Path;
    int Line = 0;
    int Column = 0;
    bool IsString = true;
};

// One catalog file.
struct Layer {
    std::string Path;
    // True for a .messages.toml file, false for a .resources.toml file; it decides which suffixes
    // are allowed and which layers a lookup visits.
    bool Messages = true;
    // Keyed by the whole key, such as "Roughness.Min"; the parameter name and the suffix are split
    // apart only when an entry is checked.
    std::map<std::string, Entry> Entries;
};

struct Finding {
    bool Error = false;
    // Either PATH:LINE:COLUMN or a path alone. Report takes this text apart again to sort, so the
    // form has to stay as Where builds it.
    std::string Where;
    std::string What;
};

// Enumeration labels are not listed here because their suffix carries a number; CheckEntry handles
// them before it looks at this table.
const char* const MessageSuffixes[] = {"Label", "Description", "Group"};
const char* const ResourceSuffixes[] = {"Default",        "Min",    "Max",  "Step",    "SoftMin",
                                        "SoftMax",        "Widget", "Unit", "Preview", "Advanced",
                                        "DefaultGeomProp"};
// Kept in lower case, since the text of an entry is lowered before it is compared with these.
const char* const Units[] = {"mm", "cm", "m", "km", "deg"};

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char takes for bytes above 127 where it is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The closest of `candidates` to `word`, when it is close enough to be a slip.
std::optional<std::string> Closest(const std::string& word,
                                   const std::vector<std::string>& candidates) {
    std::optional<std::string> best;
    // The start value is one more than the largest distance accepted: a word of 4 letters allows 2
    // differences, one of 12 letters allows 4. As the test below is strict, the earliest candidate
    // wins a tie, and no candidate within the limit gives an empty result.
    std::size_t bestDistance = std::max<std::size_t>(2, word.size() / 3) + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = VelRmaEditDistance(word, candidate, true);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

std::string Where(const Entry& entry) {
    return entry.Path + ":" + std::to_string(entry.Line) + ":" + std::to_string(entry.Column);
}

class Linter {
public:
    // The first type recorded for a name stays, because emplace does not replace it. Lint adds the
    // scene's shaders before the shader types, so a shader's own parameter type takes precedence
    // when both use one catalog. A catalog gets its place in the map only here, so one without
    // parameters is not checked.
    void AddParameter(const std::string& catalog, const std::string& name,
                      const std::string& type) {
        // A qualified type ("VelRmaVector:vector2") is edited as its base type.
        Parameters[catalog].emplace(name, VelRmaParameterValue::BaseType(VelString(type)).Str());
    }
    void Run(const std::vector<std::string>& directories, const std::string& language);
    int Report() const;

private:
    void LoadLayers(const std::string& catalog, const std::vector<std::string>& directories,
                    const std::string& language, std::vector<Layer>& layers);
    void CheckEntry(const std::string& catalog, const Layer& layer, const std::string& key,
                    const Entry& entry);
    void CheckNumber(const std::string& key, const std::string& type, const std::string& suffix,
                     const Entry& entry);
    void CheckParameter(const std::string& catalog, const std::string& name,
                        const std::string& type, const std::vector<Layer>& layers);
    void Warn(const std::string& where, const std::string& what) {
        Findings.push_back({false, where, what});
    }
    void Fail(const std::string& where, const std::string& what) {
        Findings.push_back({true, where, what});
    }
    // A finding given whole as "PATH:LINE:COLUMN: what" (or "PATH: what").
    void FailWhole(const std::string& message) {
        // Splits at the first colon followed by a blank: "a.toml:3:7: bad value" gives the place
        // "a.toml:3:7" and the text "bad value". The colons inside the place have no blank after
        // them and so do not split it.
        const std::size_t split = message.find(": ");
        if (split == std::string::npos)
            Fail(message, "");
        else
            Fail(message.substr(0, split), message.substr(split + 2));
    }

    // Per catalog: the parameters (name, type) of the shaders and shader types using it.
    std::map<std::string, std::map<std::string, std::string>> Parameters;
    std::vector<Finding> Findings;
};

void Linter::LoadLayers(const std::string& catalog, const std::vector<std::string>& directories,
                        const std::string& language, std::vector<Layer>& layers) {
    // The order of the layers is the order of precedence that CheckParameter relies on. For
    // directory "cat" and language "en", "cat/en/X.messages.toml" comes before
    // "cat/X.messages.toml", and the next directory follows; then the same walk is made for the
    // resources files.
    for (const bool messages : {true, false}) {
        const std::string file = catalog + (messages ? ".messages.toml" : ".resources.toml");
        for (const std::string& directory : directories) {
            std::vector<std::filesystem::path> candidates;
            if (!language.empty())
                candidates.push_back(std::filesystem::path(directory) / language / file);
            candidates.push_back(std::filesystem::path(directory) / file);
            for (const std::filesystem::path& path : candidates) {
                std::error_code error;
                // Most combinations of directory and language have no file, which is normal and no
                // finding. The error_code overload keeps a path that can't be examined from
                // throwing.
                if (!std::filesystem::is_regular_file(path, error))
                    continue;
                Layer layer;
                layer.Path = path.lexically_normal().string();
                layer.Messages = messages;
                // Read exactly as the catalog store reads it: the same keys, texts and refusals.
                const VelCatalogFileContents contents = VelReadCatalogFile(layer.Path);
                // A refused file is reported once and adds no layer, so its keys count as absent
                // and a later layer can supply the value in the checks across files.
                if (!contents.Ok) {
                    FailWhole(contents.Error);
                    continue;
                }
                for (const VelCatalogFileValue& value : contents.Values) {
                    Entry entry;
                    entry.Path = layer.Path;
                    entry.Line = value.Line;
                    entry.Column = value.Column;
                    entry.Text = value.Text;
                    entry.IsString = value.IsString;
                    layer.Entries[value.Key] = entry;
                }
                layers.push_back(std::move(layer));
            }
        }
    }
}

void Linter::Run(const std::vector<std::string>& directories, const std::string& language) {
    for (const auto& [catalog, parameters] : Parameters) {
        // The catalog name becomes part of a file name in LoadLayers, so a name that the store
        // does not accept as plain is left out before any path is built.
        if (!VelCatalogStore::IsPlainName(catalog))
            continue;
        std::vector<Layer> layers;
        LoadLayers(catalog, directories, language, layers);
        // Every layer is checked here, including entries that an earlier layer hides, while
        // CheckParameter below looks at the values that take effect. It needs all layers loaded
        // first.
        for (const Layer& layer : layers)
            for (const auto& [key, entry] : layer.Entries)
                CheckEntry(catalog, layer, key, entry);
        for (const auto& [name, type] : parameters)
            CheckParameter(catalog, name, type, layers);
    }
}

void Linter::CheckEntry(const std::string& catalog, const Layer& layer, const std::string& key,
                        const Entry& entry) {
    const auto& parameters = Parameters[catalog];
    // The last dot separates the suffix, so a parameter name may contain dots itself:
    // "Base.Color.Default" is parameter "Base.Color" with suffix "Default". A key without a dot is
    // all name and has an empty suffix.
    const std::size_t dot = key.rfind('.');
    const std::string name = dot == std::string::npos ? key : key.substr(0, dot);
    const std::string suffix = dot == std::string::npos ? std::string() : key.substr(dot + 1);
    const auto parameter = parameters.find(name);
    // Without a parameter there is no type to check the value against, so the unknown name is the
    // only finding for this entry.
    if (parameter == parameters.end()) {
        std::vector<std::string> names;
        for (const auto& known : parameters)
            names.push_back(known.first);
        std::string what =
            "'" + key + "' names no parameter of the shaders using catalog '" + catalog + "'";
        if (const auto closest = Closest(name, names))
            what += "; did you mean '" + *closest + (suffix.empty() ? "" : "." + suffix) + "'?";
        Warn(Where(entry), what);
        return;
    }
    const std::string& type = parameter->second;
    const VelRmaParameterKind kind = VelRmaParameterType::KindOf(type);
    std::vector<std::string> suffixes;
    if (layer.Messages) {
        suffixes.assign(std::begin(MessageSuffixes), std::end(MessageSuffixes));
        // The length test matters because strtol on an empty rest also stops at the terminating
        // zero, and a bare "Enum" would pass as a number. "Enum3" is accepted and finished here;
        // "Enum3x" falls through to the suffix check and is reported there.
        if (suffix.rfind("Enum", 0) == 0 && suffix.size() > 4) {
            char* end = nullptr;
            errno = 0;
            std::strtol(suffix.c_str() + 4, &end, 10);
            if (*end == '\0' && errno == 0) {
                if (kind != VelRmaParameterKind::Integer)
                    Warn(Where(entry), "'" + key + "': only integer parameters show enumeration " +
                                           "labels; '" + name + "' is a " + type + " parameter");
                return;
            }
        }
        // Stands for the numbered labels in the list of suggestions, so that a misspelt one has a
        // form to be compared with.
        suffixes.push_back("EnumN");
    } else {
        suffixes.assign(std::begin(ResourceSuffixes), std::end(ResourceSuffixes));
    }
    if (std::find(suffixes.begin(), suffixes.end(), suffix) == suffixes.end()) {
        std::string what = "'" + key + "': no parameter key ends in '." + suffix + "'";
        // A close suffix of the same kind of file is suggested first. Only when there is none is
        // the suffix looked up in both tables; as it is missing from this file's own, a hit means
        // that it belongs to the other kind of file.
        const auto closest = Closest(suffix, suffixes);
        if (closest)
            what += "; did you mean '" + name + "." + *closest + "'?";
        else if (std::find(std::begin(MessageSuffixes), std::end(MessageSuffixes), suffix) !=
                     std::end(MessageSuffixes) ||
                 std::find(std::begin(ResourceSuffixes), std::end(ResourceSuffixes), suffix) !=
                     std::end(ResourceSuffixes))
            what += "; it belongs in the " +
                    std::string(layer.Messages ? "resources" : "messages") + " file";
        Warn(Where(entry), what);
        return;
    }
    // Message values are free text, so nothing about them can be checked beyond the key.
    if (layer.Messages)
        return;
    if (suffix == "Widget") {
        // Kinds without a case below, such as colours and booleans, have no choice of widget, and
        // only "none", which hides the row, is known for them.
        std::vector<std::string> known = {"none"};
        if (kind == VelRmaParameterKind::Scalar)
            known = {"slider", "wheel", "spinner", "none"};
        else if (kind == VelRmaParameterKind::Integer)
            known = {"combo", "slider", "spinner", "none"};
        else if (kind == VelRmaParameterKind::Vector)
            known = {"vector2d", "vector3d", "none"};
        // The module reads the widget's name in lower case.
        const bool none = Lower(entry.Text) == "none";
        if (!none && std::find(known.begin(), known.end(), Lower(entry.Text)) == known.end()) {
            std::string what = "'" + key + "' = \"" + entry.Text + "\": no editor of a " + type +
                               " parameter knows this widget";
            if (const auto closest = Closest(entry.Text, known))
                what += "; did you mean \"" + *closest + "\"?";
            Warn(Where(entry), what);
        }
    } else if (suffix == "Unit") {
        const std::string unit = Lower(entry.Text);
        if (std::find(std::begin(Units), std::end(Units), unit) == std::end(Units)) {
            std::string what = "'" + key + "' = \"" + entry.Text +
                               "\": no editor knows this unit (mm, cm, m, km, deg); values are "
                               "shown as they are stored";
            if (const auto closest =
                    Closest(unit, std::vector<std::string>(std::begin(Units), std::end(Units))))
                what += "; did you mean \"" + *closest + "\"?";
            Warn(Where(entry), what);
        }
    } else if (suffix == "Preview") {
        // The channel names come from the preview binding itself, so a channel added there is
        // accepted here too. Unlike widgets and units, the text is compared without lowering it.
        const std::vector<std::string> channels = VelPreviewBinding::CatalogChannels();
        if (std::find(channels.begin(), channels.end(), entry.Text) == channels.end()) {
            std::string what =
                "'" + key + "' = \"" + entry.Text + "\": the preview knows no such channel";
            if (const auto closest = Closest(entry.Text, channels))
                what += "; did you mean \"" + *closest + "\"?";
            Warn(Where(entry), what);
        }
    } else if (suffix == "Advanced") {
        const std::string flag = Lower(entry.Text);
        if (flag != "true" && flag != "false" && flag != "1" && flag != "0")
            Warn(Where(entry), "'" + key + "' = \"" + entry.Text +
                                   "\": read as false; write \"true\" or \"false\"");
    } else if (suffix == "DefaultGeomProp") {
        // The name of a geometric property, shown in the row's description as it is.
    } else {
        // Default, Min, Max, Step, SoftMin and SoftMax arrive here: the suffixes whose value
        // depends on the type of the parameter.
        CheckNumber(key, type, suffix, entry);
    }
}

// What the module reads of a number text, and whether that is all of it.
bool ReadsWhole(const std::string& text, bool integer, std::string& read) {
    if (integer) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text.c_str(), &end, 10);
        // Three cases count as unreadable: no digits at all, a number too large for long, and one
        // that fits long but not int, which occurs where long has 64 bits. "3000000000" is such a
        // number, and "0" is reported for it.
        if (end == text.c_str() || errno != 0 || value < INT_MIN || value > INT_MAX) {
            read = "0";
            return false;
        }
        read = std::to_string(value);
        // Blanks after the number do no harm, anything else does: "7  " is whole, while "1.5" for
        // an integer reads 1 and stops at the point.
        while (*end == ' ')
            ++end;
        return *end == '\0';
    }
    float value = 0;
    // This call decides whether there is a number at all; the scan below only finds its text for
    // the message and what follows it.
    if (!SScanScalar(text.c_str(), &value)) {
        read = "nothing";
        return false;
    }
    // The number's own text: SScanScalar stops where the number ends.
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    // Collects the characters that can occur in a decimal number. For "1,5" it stops at the comma,
    // so read becomes "1" and the rest ",5" makes the result false.
    std::size_t end = at;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                 std::string("+-.eE").find(text[end]) != std::string::npos))
        ++end;
    read = text.substr(at, end - at);
    std::size_t rest = end;
    while (rest < text.size() && text[rest] == ' ')
        ++rest;
    return rest == text.size();
}

void Linter::CheckNumber(const std::string& key, const std::string& type, const std::string& suffix,
                         const Entry& entry) {
    const std::string quoted = "'" + key + "' = \"" + entry.Text + "\"";
    const VelRmaParameterKind kind = VelRmaParameterType::KindOf(type);
    if (kind == VelRmaParameterKind::Boolean) {
        // Only the default of a boolean has a meaning to check; a range on one is passed over.
        if (suffix != "Default")
            return;
        const std::string text = Lower(entry.Text);
        // Stricter than what is read: "t" and "10" both read as true, yet they are errors here
        // like "on", which reads as false. An empty text has no first character and is reported as
        // false.
        if (text != "true" && text != "false" && text != "1" && text != "0") {
            const char first = entry.Text.empty() ? '\0' : entry.Text[0];
            const bool reads = first == 'T' || first == 't' || first == '1';
            Fail(Where(entry), quoted + " reads as " + (reads ? "true" : "false") +
                                   " (only its first character counts); write true or false");
        }
        return;
    }
    const bool fields = kind == VelRmaParameterKind::Color || kind == VelRmaParameterKind::Vector;
    if (fields && suffix == "Default") {
        // Read as the editors read it: a field up to each blank, the blanks after it skipped, a
        // number read from the start of each field ("0.8," reads 0.8). A blank first makes an
        // empty first field that reads nothing: every number moves one place on.
        const int count = kind == VelRmaParameterKind::Color ? 4 : 3;
        const char* position = entry.Text.c_str();
        for (int i = 0; i < count && *position != '\0'; ++i) {
            const char* end = position;
            while (*end != '\0' && *end != ' ')
                ++end;
            std::string field(position, end);
            // Can only happen for the first field, since the blanks after each field are skipped
            // at the end of the loop. With " 0.2 0.4 0.6", end does not move from the first blank
            // and the field is empty.
            if (field.empty()) {
                Fail(Where(entry), quoted + ": it starts with a blank, which makes an empty " +
                                       "first field: every number is read one place on; remove " +
                                       "the blank");
                return;
            }
            // A comma after a number only separates it from the next one.
            if (field.back() == ',')
                field.pop_back();
            std::string read;
            if (!ReadsWhole(field, false, read)) {
                Fail(Where(entry), quoted + ": the field \"" + field + "\" reads as " + read);
                // Ends at the first bad field, so an entry gives one finding here however many of
                // its numbers are wrong.
                return;
            }
            position = end;
            while (*position == ' ')
                ++position;
        }
        return;
    }
    // The kinds left are those with numeric ranges. A vector gets here with its Min, Max or Step,
    // which are one number each; the range keys of a colour are not checked.
    if (kind != VelRmaParameterKind::Scalar && kind != VelRmaParameterKind::Integer &&
        kind != VelRmaParameterKind::Vector)
        return;
    std::string read;
    if (!ReadsWhole(entry.Text, kind == VelRmaParameterKind::Integer, read))
        Fail(Where(entry),
             quoted + " is read as " + read + "; write the number alone" +
                 (entry.Text.find(',') != std::string::npos ? ", with a point for decimals" : ""));
}

void Linter::CheckParameter(const std::string& catalog, const std::string& name,
                            const std::string& type, const std::vector<Layer>& layers) {
    // The value the module reads: the first layer that has the key.
    const auto effective = [&](const std::string& suffix, bool messages) -> const Entry* {
        // The pointer returned leads into the layers owned by Run, which do not change during this
        // call, so the entries stay valid until it ends.
        for (const Layer& layer : layers) {
            if (layer.Messages != messages)
                continue;
            const auto found = layer.Entries.find(name + "." + suffix);
            if (found != layer.Entries.end())
                return &found->second;
        }
        return nullptr;
    };
    const Entry* widget = effective("Widget", false);
    // "none" hides the row, so its range, enumeration and label are never shown and need no
    // checks. The widget that counts is the effective one: "none" in a later layer has no effect
    // when an earlier layer names another.
    if (widget && Lower(widget->Text) == "none")
        return;
    const VelRmaParameterKind kind = VelRmaParameterType::KindOf(type);
    if (kind == VelRmaParameterKind::Scalar || kind == VelRmaParameterKind::Integer ||
        kind == VelRmaParameterKind::Vector) {
        // The range, and the part of it a slider shows.
        for (const auto& [lowKey, highKey] :
             {std::pair<const char*, const char*>{"Min", "Max"}, {"SoftMin", "SoftMax"}}) {
            // The two ends may come from different files, as each is looked up by itself. A Min of
            // "2" in the language folder and a Max of "1" in the folder above it are compared,
            // though each file alone looks right.
            const Entry* min = effective(lowKey, false);
            const Entry* max = effective(highKey, false);
            float low = 0, high = 0;
            // Both ends must be present and readable; a text that is no number has been reported
            // by CheckNumber already. Equal ends are accepted.
            if (min && max && SScanScalar(min->Text.c_str(), &low) &&
                SScanScalar(max->Text.c_str(), &high) && low > high)
                Fail(Where(*min), "'" + name + "." + lowKey + "' (" + min->Text + ") is above '" +
                                      name + "." + highKey + "' (" + max->Text + ", " +
                                      (max->Path == min->Path ? "line " + std::to_string(max->Line)
                                                              : Where(*max)) +
                                      ")");
        }
    }
    if (kind == VelRmaParameterKind::Integer) {
        std::map<long, const Entry*> labels;
        for (const Layer& layer : layers) {
            if (!layer.Messages)
                continue;
            for (const auto& [key, entry] : layer.Entries) {
                // The number is taken from what follows "NAME.Enum". Keys with no number there, or
                // with other text after it, are passed over, since CheckEntry has dealt with them.
                const std::string prefix = name + ".Enum";
                if (key.rfind(prefix, 0) != 0)
                    continue;
                char* end = nullptr;
                const long value = std::strtol(key.c_str() + prefix.size(), &end, 10);
                // The layers are visited in order of precedence and emplace keeps what is there,
                // so each number points to the label that takes effect.
                if (*end == '\0' && end != key.c_str() + prefix.size())
                    labels.emplace(value, &entry);
            }
        }
        if (labels.size() > 1) {
            // The map is sorted by number, so its ends are the smallest and the largest label.
            // Gaps are looked for between these two only; an enumeration need not start at 0.
            const long first = labels.begin()->first, last = labels.rbegin()->first;
            // The limit keeps widely spread labels quiet: 0 and 100000 alone would otherwise give
            // 99999 warnings.
            if (last - first < 4096)
                for (long value = first; value < last; ++value)
                    if (!labels.count(value))
                        Warn(Where(*labels.upper_bound(value)->second),
                             "'" + name + ".Enum" + std::to_string(value) +
                                 "' is missing between the enumeration labels of " +
                                 std::to_string(first) + " and " + std::to_string(last));
        }
    }
    // Labels may also come from the store's in-memory sources (MaterialX definitions).
    if (!effective("Label", true) &&
        !VelCatalogStore::Get().FindMessage(catalog, name + ".Label")) {
        // There is no entry to point to, so a file is named without a line: the last messages
        // layer, which is the one of lowest precedence, or the plain file name when none was
        // loaded.
        std::string where = catalog + ".messages.toml";
        for (const Layer& layer : layers)
            if (layer.Messages)
                where = layer.Path;
        Warn(where, "parameter '" + name + "' (catalog '" + catalog +
                        "') has no label: its row shows the name '" + name + "'");
    }
}

int Linter::Report() const {
    // In the order of the files and of their lines; findings without a line after their file's.
    std::vector<Finding> findings = Findings;
    const auto key = [](const Finding& finding) {
        const std::string& where = finding.Where;
        const std::size_t second = where.rfind(':');
        const std::size_t first = second == std::string::npos || second == 0
                                      ? std::string::npos
                                      : where.rfind(':', second - 1);
        if (first == std::string::npos)
            return std::make_tuple(where, INT_MAX, INT_MAX);
        return std::make_tuple(where.substr(0, first),
                               std::atoi(where.substr(first + 1, second - first - 1).c_str()),
                               std::atoi(where.substr(second + 1).c_str()));
    };
    // Stable, so findings at the same place stay in the order in which the checks made them.
    std::stable_sort(findings.begin(), findings.end(),
                     [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
    int errors = 0, warnings = 0;
    for (const Finding& finding : findings) {
        std::cout << finding.Where << ": " << (finding.Error ? "error" : "warning") << ": "
                  << finding.What << "\n";
        ++(finding.Error ? errors : warnings);
    }
    std::cout << errors << " error" << (errors == 1 ? "" : "s") << ", " << warnings << " warning"
              << (warnings == 1 ? "" : "s") << "\n";
    // Warnings alone leave the status at 0. Lint passes this value on to VelRmaCheckNothingLeft.
    return errors ? 1 : 0;
}

int Lint(const VelRmaHostOptions& host, const LintOptions& lint) {
    int result = 0;
    {
        // The block ends the session before VelRmaCheckNothingLeft is called. Only the result has
        // to outlive it, so it is declared outside.
        VelRmaSession session(std::cout);
        std::string message;
        if (!session.LoadScene(lint.Scene, message, host.Libraries))
            return VelRmaFail(message);
        Linter linter;
        for (const VelRmaShaderObject* shader : session.GetScene().GetShaders())
            for (const VelRmaParameterObject* parameter : shader->GetParameterObjects())
                linter.AddParameter(shader->GetCatalog().Str(), parameter->GetObjectName().Str(),
                                    parameter->GetTypeName().Str());
        // Shader types count as well as shaders, so the catalog of a type that no shader in the
        // scene uses is checked too.
        for (const VelRmaShaderType& type : session.GetScene().GetShaderTypeLibrary().GetTypes())
            for (const VelRmaParameterDefinition& parameter : type.Parameters)
                linter.AddParameter(type.CatalogName, parameter.Name, parameter.Type);
        // The search path and the language are taken from the store only after LoadScene has
        // succeeded, since the directories to check belong to the scene.
        VelCatalogStore& store = VelCatalogStore::Get();
        linter.Run(store.SearchPath(), store.Language());
        result = linter.Report();
    }
    return VelRmaCheckNothingLeft(result);
}

} // namespace

VelRmaCommand VelRmaAddLintCommand(CLI::App& app, VelRmaHostOptions& options) {
    // Shared with the Run closure, because the parser fills Scene after this function has returned
    // and Run reads it later still.
    auto lint = std::make_shared<LintOptions>();
    VelRmaCommand command;
    command.Command = app.add_subcommand(
        "lint", "Check the catalogs a scene uses; warnings exit 0, errors exit 1");
    command.Command->add_option("SCENE", lint->Scene, "The scene file (JSON)")->required();
    VelRmaAddHostOptions(command.Command, options);
    command.Run = [&options, lint] { return Lint(options, *lint); };
    return command;
}
