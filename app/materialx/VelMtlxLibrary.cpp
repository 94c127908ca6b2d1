/*
 * Reads MaterialX node definitions from library folders or a parsed document and turns them into
 * shader types and panel catalogs. Nodedefs are gathered in a `fresh` list, completed from their
 * bases and checked by Resolve, and only then taken in by Keep, which fills the definition list
 * and the two indexes behind the look-ups. Shader types and catalogs are built from that list, and
 * the catalogs are cached until Keep drops them. Values stay as text until ToModel converts them
 * for their input; FromModel goes the other way. A load that fails leaves the library unchanged.
 */
#include "app/materialx/VelMtlxLibrary.h"

#include "app/materialx/VelMtlxXml.h"
#include "app/script/VelRmaText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Callers that must tell a missing attribute from an empty one test node.attribute(name).empty()
// themselves, since the text alone does not show the difference.
std::string Attribute(const pugi::xml_node& node, const char* name) {
    return VelMtlxValue(node.attribute(name));
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The lowest and highest of the numbers of a range text ("0,0,0" gives 0 and 0).
bool RangeEnds(const std::string& text, float& low, float& high) {
    std::vector<std::string> entries; // separated as values are: "0, 0, 0" or "0 0 0"
    if (!VelMtlxSplitNumbers(text, entries) || entries.empty())
        return false;
    // The first number seeds both ends, so no starting limit is needed: "0.5, 0, 2" gives 0 and 2.
    // On false the ends may hold a partial result, so RangeOf uses them only behind the returned
    // flag.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        float number = 0;
        if (!VelMtlxParseNumber(entries[i], number))
            return false;
        low = i ? std::min(low, number) : number;
        high = i ? std::max(high, number) : number;
    }
    return true;
}

// Everything but the type and the flags stays as the text of the file. Ranges and defaults are
// converted later, by RangeOf and ToModel, when a bad one can still be reported at the Place kept
// here.
VelMtlxInput ReadInput(const pugi::xml_node& node, const VelMtlxText& text) {
    VelMtlxInput input;
    input.Name = Attribute(node, "name");
    input.Type = VelMtlxTypeOf(Attribute(node, "type"));
    // value="" is a default, an empty file name for instance, while a missing attribute means no
    // default at all; Value alone would be the same for both.
    input.HasValue = !node.attribute("value").empty();
    input.Value = Attribute(node, "value");
    if (!node.attribute("enum").empty())
        input.EnumLabels = VelMtlxSplitList(Attribute(node, "enum"));
    if (!node.attribute("enumvalues").empty())
        input.EnumValues = VelMtlxSplitList(Attribute(node, "enumvalues"));
    input.Unit = Attribute(node, "unit");
    input.UiName = Attribute(node, "uiname");
    input.Doc = Attribute(node, "doc");
    input.Folder = Attribute(node, "uifolder");
    input.Min = Attribute(node, "uimin");
    input.Max = Attribute(node, "uimax");
    input.SoftMin = Attribute(node, "uisoftmin");
    input.SoftMax = Attribute(node, "uisoftmax");
    input.Step = Attribute(node, "uistep");
    // Either attribute is enough to hide the input, and only these exact words count: any other
    // text leaves it shown.
    input.Hidden = Attribute(node, "uihidden") == "true" || Attribute(node, "uivisible") == "false";
    input.Advanced = Attribute(node, "uiadvanced") == "true";
    input.Uniform = Attribute(node, "uniform") == "true";
    input.DefaultGeomProp = Attribute(node, "defaultgeomprop");
    input.Place = text.Place(node);
    return input;
}

// What an element holds, as one text: its name, attributes (in order) and child elements, texts
// and CDATA, with comments and the white space between elements left out. Two definitions of the
// same text are the same definition, however they are laid out.
std::string Content(const pugi::xml_node& element) {
    std::string content;
    // An explicit stack takes the place of recursion, so deeply nested elements cannot exhaust the
    // call stack. The flag marks an element whose children are done and that only needs its
    // closing mark.
    std::vector<std::pair<pugi::xml_node, bool>> pending{{element, false}};
    while (!pending.empty()) {
        auto [node, closing] = pending.back();
        pending.pop_back();
        if (closing) {
            // The closing mark keeps nesting apart from sequence: b inside a gives "<a><b></></>",
            // while b after a gives "<a></><b></>".
            content += "</>";
            continue;
        }
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            // The length is written before the text so that brackets or marks inside it cannot
            // imitate the structure: "ab" becomes "[2:ab]". Text that is only white space is
            // dropped, but white space around other text counts.
            const std::string text = node.value();
            if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                content += "[" + std::to_string(text.size()) + ":" + text + "]";
            continue;
        }
        if (node.type() != pugi::node_element)
            continue;
        content += std::string("<") + node.name();
        for (const pugi::xml_attribute& attribute : node.attributes())
            content += std::string(" ") + attribute.name() + "=\"" + VelMtlxValue(attribute) + "\"";
        content += ">";
        // The closing entry goes in before the children, so it comes out after them. The children
        // go in backwards so that the first is taken first and the document order is kept.
        pending.push_back({node, true});
        std::vector<pugi::xml_node> children(node.begin(), node.end());
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({*child, false});
    }
    return content;
}

// The description of an input, saying what stands for its value when a geometric property
// does: "The surface normal (by default: geometric normal, world space)".
std::string GeomPropDescription(const VelMtlxInput& input) {
    if (input.DefaultGeomProp.empty())
        return input.Doc;
    static const char* const Known[][2] = {
        {"Pobject", "position, object space"},         {"Pworld", "position, world space"},
        {"Nobject", "geometric normal, object space"}, {"Nworld", "geometric normal, world space"},
        {"Tobject", "tangent, object space"},          {"Tworld", "tangent, world space"},
        {"Bobject", "bitangent, object space"},        {"Bworld", "bitangent, world space"},
        {"UV0", "texture coordinates, set 0"},
    };
    // A property not in the table is shown under its own name. The loop may run on after a match
    // because no description is itself a key of the table.
    std::string shown = input.DefaultGeomProp;
    for (const auto& known : Known)
        if (shown == known[0])
            shown = known[1];
    const std::string said = "by default: " + shown;
    return input.Doc.empty() ? said : input.Doc + " (" + said + ")";
}

// The range keys of an input. The hard range (uimin, uimax) limits what a person enters; the soft
// range (uisoftmin, uisoftmax) only sizes the slider (.SoftMin, .SoftMax), so a value beyond it,
// typed or stored, is kept. The module reads .Min and .Max only as a pair: a range open at one
// end (a hard end alone, or a soft range alone) is written with the largest float as that end,
// which the panels show as no limit, and with a step of its own, since the module would derive
// one from the two ends.
struct CatalogRange {
    std::vector<std::pair<const char*, std::string>> Resources;
    // Both ends of the slider's extent are known: a float gets a slider.
    bool Slider = false;
};

// Examples for a float without uistep: uimin 0 and uimax 1 write only .Min and .Max and allow a
// slider. uimin 0 with uisoftmax 10 writes .Min 0, the largest float as .Max, .Step 0.1 and
// .SoftMax 10, with a slider from 0 to 10. uimin 0 alone gives an open .Max, .Step 1 and no
// slider.
CatalogRange RangeOf(const VelMtlxInput& input) {
    CatalogRange range;
    float low = 0, high = 0, softLow = 0, softHigh = 0, unused = 0;
    // A vector has one range for all its components, so the low end takes the lowest number of its
    // text and the high end the highest. A text that is no list of numbers counts as no limit.
    const bool hasLow = RangeEnds(input.Min, low, unused);
    const bool hasHigh = RangeEnds(input.Max, unused, high);
    const bool hasSoftLow = RangeEnds(input.SoftMin, softLow, unused);
    const bool hasSoftHigh = RangeEnds(input.SoftMax, unused, softHigh);
    if (!hasLow && !hasHigh && !hasSoftLow && !hasSoftHigh)
        return range;
    const bool integer = input.Type.Name == "integer";
    // Integer ends are written without a fraction, which is cut off: 2.7 becomes 2.
    auto number = [integer](float value) {
        return integer ? std::to_string(static_cast<std::int32_t>(value)) : VelMtlxNumber(value);
    };
    const float open = integer ? 2147483647.0f : FLT_MAX;
    // The open ends of an integer are given as text because a float cannot hold 2147483647: it
    // rounds to 2147483648.
    range.Resources.emplace_back(".Min", hasLow    ? number(low)
                                         : integer ? "-2147483647"
                                                   : VelMtlxNumber(-open));
    range.Resources.emplace_back(".Max", hasHigh   ? number(high)
                                         : integer ? "2147483647"
                                                   : VelMtlxNumber(open));
    // The slider's extent: the soft end where given, else the hard one.
    const bool extentLow = hasSoftLow || hasLow;
    const bool extentHigh = hasSoftHigh || hasHigh;
    // When neither end of a side is given, `from` or `to` is just the initial 0; the extent flags
    // keep it from being taken for a limit.
    const float from = hasSoftLow ? softLow : low;
    const float to = hasSoftHigh ? softHigh : high;
    // Equal or reversed ends leave no distance to slide over, so they give no slider, but the
    // range itself is still written.
    range.Slider = extentLow && extentHigh && from < to;
    float step = 0;
    // An integer step below 1 would be cut to 0 by number(), so it is passed over and the step is
    // chosen as if none were given.
    if (VelMtlxParseNumber(input.Step, step) && step != 0 && (!integer || std::fabs(step) >= 1))
        range.Resources.emplace_back(".Step", number(step));
    else if (range.Slider && (hasSoftLow || hasSoftHigh || !hasLow || !hasHigh))
        // What the module derives from a closed range alone (for which nothing is written): a
        // hundredth of the extent.
        range.Resources.emplace_back(
            ".Step", integer ? std::to_string(std::max(1, static_cast<int>((to - from) / 100)))
                             : VelMtlxNumber((to - from) / 100.0f));
    else if (!(hasLow && hasHigh))
        range.Resources.emplace_back(".Step", "1");
    if (hasSoftLow)
        range.Resources.emplace_back(".SoftMin", number(softLow));
    if (hasSoftHigh)
        range.Resources.emplace_back(".SoftMax", number(softHigh));
    return range;
}

// The default as the panels read it: numbers separated by spaces, vectors with three.
std::string PanelDefault(const VelMtlxInput& input, const VelRmaParameterValue& value) {
    // `value` comes from ToModel, so an enumeration already holds the position of its line and not
    // the text of the file.
    if (input.IsEnum())
        return std::to_string(value.Integer);
    const VelMtlxType& type = input.Type;
    if (type.Name == "boolean")
        return value.Boolean ? "true" : "false";
    if (type.Name == "integer")
        return std::to_string(value.Integer);
    // Undoes the factor ToModel applied for the definition's unit: with a factor of 0.01, the text
    // "5" is held as 0.05 and shown as 5 again.
    if (type.Name == "float") // in the display unit, the one the value is written in
        return VelMtlxNumber(value.Numbers[0] / VelMtlxUnitOf(input.Unit).Factor);
    if (type.Components > 1) {
        const int count = type.Name == "vector2" ? 3 : type.Components;
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? " " : "") + VelMtlxNumber(value.Numbers[i]);
        return text;
    }
    return value.Text.Str();
}

} // namespace

// --- Inputs and definitions ----------------------------------------------------------------

bool VelMtlxInput::ToModel(const std::string& text, const std::string& unit,
                           VelRmaParameterValue& value, std::string& why) const {
    // An enumeration is held in the model as the position of its line. With enumvalues "10,20" the
    // text "20" gives 1, and FromModel turns 1 back into "20". Without enumvalues the labels
    // themselves serve as the values.
    if (IsEnum()) {
        const std::vector<std::string>& values = EnumValues.empty() ? EnumLabels : EnumValues;
        std::string trimmed = text;
        // The text is also compared as the list splitter gives it when it makes a single entry. A
        // value of several entries, such as a colour, must match as a whole, so it is not cut to
        // its first one; an integer takes the first.
        const std::vector<std::string> one = VelMtlxSplitList(text);
        if (Type.Name == "integer" || one.size() == 1)
            trimmed = one.empty() ? std::string() : one.front();
        // An integer enumeration that has only labels stores the position itself, so the number is
        // read directly and checked against the labels: three labels accept 0 to 2.
        if (Type.Name == "integer" && EnumValues.empty()) {
            VelRmaParameterValue read;
            if (!VelMtlxReadValue(Type, text, read, why))
                return false;
            if (read.Integer < 0 || read.Integer >= static_cast<int>(EnumLabels.size())) {
                why = "must be a line of the enumeration, from 0 to " +
                      std::to_string(EnumLabels.size() - 1) + " (integer)";
                return false;
            }
            value.Integer = read.Integer;
            return true;
        }
        // The first match wins, so of two lines with the same value the later one is never read
        // back from a file.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] == text || values[i] == trimmed) {
                value.Integer = static_cast<std::int32_t>(i);
                return true;
            }
        why = "must be one of the enumeration's values (";
        for (std::size_t i = 0; i < values.size(); ++i)
            why += (i ? ", " : "") + values[i];
        why += ")";
        return false;
    }
    if (!VelMtlxReadValue(Type, text, value, why))
        return false;
    if (Type.Name == "float") {
        // A unit given with the value goes before the one of the definition, and the model holds
        // the converted number. FromModel must be given the same unit, or the number written would
        // differ from the one read.
        value.Numbers[0] *= VelMtlxUnitOf(unit.empty() ? Unit : unit).Factor;
        // The text may be a finite float and still overflow when multiplied by the factor, so the
        // test is made again after the conversion.
        if (!std::isfinite(value.Numbers[0])) {
            why = "is out of the range of a 32-bit float once converted from " + unit;
            return false;
        }
    }
    return true;
}

std::string VelMtlxInput::FromModel(const VelRmaParameterValue& value,
                                    const std::string& unit) const {
    if (IsEnum()) {
        const std::vector<std::string>& values = EnumValues.empty() ? EnumLabels : EnumValues;
        if (Type.Name == "integer" && EnumValues.empty())
            return std::to_string(value.Integer);
        // A position outside the list has no text of its own: an integer is then written as the
        // bare number, other types as an empty text.
        if (value.Integer >= 0 && value.Integer < static_cast<int>(values.size()))
            return values[static_cast<std::size_t>(value.Integer)];
        return Type.Name == "integer" ? std::to_string(value.Integer) : std::string();
    }
    if (Type.Name == "float") {
        // The division is made on a copy, because the model keeps the converted number.
        VelRmaParameterValue shown = value;
        shown.Numbers[0] /= VelMtlxUnitOf(unit.empty() ? Unit : unit).Factor;
        return VelMtlxWriteValue(Type, shown);
    }
    return VelMtlxWriteValue(Type, value);
}

// "ns:ND_x" becomes "ns.ND_x". The result no longer shows which mark stood there, so it serves for
// catalogs only; Find needs the unchanged Name.
std::string VelMtlxDefinition::CatalogName() const {
    std::string name = Name;
    for (char& character : name)
        if (character == ':')
            character = '.';
    return name;
}

// The pointer leads into Inputs and is good only until that list changes. Resolve, which replaces
// the list, copies what it found before doing so.
const VelMtlxInput* VelMtlxDefinition::FindInput(const std::string& name) const {
    for (const VelMtlxInput& input : Inputs)
        if (input.Name == name)
            return &input;
    return nullptr;
}

// An empty `output` asks for the definition as a whole. An output the definition does not have
// gives an empty text, which OutputShaderTypes takes as nothing to offer.
std::string VelMtlxDefinition::OutputFeeding(const std::string& output) const {
    if (output.empty())
        return VelMtlxTypeOf(OutputType, true).Feeding;
    for (const auto& entry : Outputs)
        if (entry.first == output)
            return VelMtlxTypeOf(entry.second, true).Feeding;
    return std::string();
}

// --- Reading -------------------------------------------------------------------------------

namespace {

// The .mtlx files of `folder` and of its sub-folders (links to folders are not followed), added
// to `found`. False, with `message`, at the first entry that cannot be read: a folder that cannot
// be listed ("SUBFOLDER: the library folder cannot be read: why"), a link that leads nowhere or
// to itself, whatever its name, and a .mtlx entry that is no regular file (a FIFO, a device:
// "PATH: cannot be read: it is a FIFO", as for a file that cannot be opened). Each folder's
// entries are taken in the order of their names, so the same problem is always reported first.
bool FindLibraryFiles(const std::string& folder, std::vector<std::string>& found,
                      std::string& message) {
    std::vector<fs::path> pending{fs::path(folder)};
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        std::error_code error;
        std::vector<fs::path> entries;
        // The error code is tested at each step, so a folder that fails halfway is reported as
        // unreadable instead of being taken for a shorter one.
        for (fs::directory_iterator it(current, error), end; !error && it != end;
             it.increment(error))
            entries.push_back(it->path());
        if (error) {
            message = current.string() + ": the library folder cannot be read: " + error.message();
            return false;
        }
        std::sort(entries.begin(), entries.end());
        std::vector<fs::path> folders;
        for (const fs::path& entry : entries) {
            std::error_code own;
            // symlink_status looks at the entry itself and status, below, at what it leads to.
            // Only a real folder is entered, so a link back to a parent cannot make the walk
            // endless.
            const fs::file_status link = fs::symlink_status(entry, own);
            if (fs::is_directory(link)) {
                folders.push_back(entry);
                continue;
            }
            const fs::file_status target = fs::status(entry, own);
            // This comes before the test of the extension, since what a broken link was meant to
            // lead to, a folder or a file, cannot be known from its name.
            if (fs::is_symlink(link) && (own || target.type() == fs::file_type::not_found)) {
                message = entry.string() + ": cannot be read: " +
                          (own == std::errc::too_many_symbolic_link_levels
                               ? std::string("it is a symbolic link loop")
                               : std::string("it is a symbolic link that leads to no file"));
                return false;
            }
            // A link to a folder is left out here, even when its name ends in .mtlx; a link to a
            // regular .mtlx file goes on and is read as that file.
            if (fs::is_directory(target) || entry.extension() != ".mtlx")
                continue;
            if (own || !fs::is_regular_file(target)) {
                message = entry.string() + ": cannot be read: " +
                          (own ? own.message() : std::string(VelRmaNotARegularFile(target.type())));
                return false;
            }
            found.push_back(entry.string());
        }
        // Sub-folders in the order of their names, depth first.
        pending.insert(pending.end(), folders.rbegin(), folders.rend());
    }
    return true;
}

} // namespace

bool VelMtlxLibrary::LoadFolders(const std::vector<std::string>& folders, std::string& message) {
    std::vector<std::string> files;
    // Starts from the folders already loaded, so loading one again adds nothing. The set replaces
    // Folders only at the end: a folder whose load failed can be tried again.
    std::set<std::string> read = Folders;
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            message = folder + ": the library folder does not exist or is not a folder";
            return false;
        }
        // The canonical path makes two spellings of a folder, or a link to it, count as one. If it
        // cannot be found, the path as given stands in for it.
        const fs::path canonical = fs::canonical(folder, error);
        if (!read.insert(error ? folder : canonical.string()).second)
            continue;
        std::vector<std::string> found;
        if (!FindLibraryFiles(folder, found, message))
            return false;
        // Files are sorted within each folder, and the folders keep the order given. This reading
        // order matters later: a file can inherit from those read before it, and FindForNode
        // settles ties by it.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    // Everything is read on a copy first, so that a problem leaves the library as it was.
    VelMtlxLibrary trial;
    // The indexes hold plain pointers, so they cannot be copied along with the definitions: they
    // are filled again with the addresses of the copies. Going through the list in order keeps the
    // reading order within ByNode.
    trial.Defs.reserve(Defs.size());
    for (const auto& definition : Defs)
        trial.Defs.push_back(std::make_unique<VelMtlxDefinition>(*definition));
    for (const auto& definition : trial.Defs) {
        trial.ByName[definition->Name] = definition.get();
        trial.ByNode.emplace(definition->Node, definition.get());
    }
    for (const std::string& file : files) {
        VelMtlxText text;
        if (!VelMtlxReadFile(file, text, message))
            return false;
        pugi::xml_document document;
        if (!VelMtlxParse(text, document, message) ||
            !trial.AddDefinitions(document.document_element(), text, message))
            return false;
    }
    // The definitions are owned through pointers, so the indexes stay right when the lists move.
    // The old definitions are destroyed, though: a pointer got from Find before a successful load
    // must be looked up again.
    trial.Folders = std::move(read);
    *this = std::move(trial);
    return true;
}

// `bases` serves only to find what a nodedef inherits from. Nothing is added to it, and a name it
// already holds may be defined here too.
bool VelMtlxLibrary::AddDefinitions(const pugi::xml_node& root, const VelMtlxText& text,
                                    std::string& message, const VelMtlxLibrary* bases) {
    std::vector<std::unique_ptr<VelMtlxDefinition>> fresh;
    std::map<std::string, const VelMtlxDefinition*> names;
    for (const pugi::xml_node& node : root.children("nodedef")) {
        auto definition = std::make_unique<VelMtlxDefinition>();
        definition->Name = Attribute(node, "name");
        definition->Node = Attribute(node, "node");
        // A namespace (the nodedef's own, else its document's) qualifies its name and node:
        // "ns:ND_x" of category "ns:x".
        const std::string space = node.attribute("namespace").empty()
                                      ? Attribute(root, "namespace")
                                      : Attribute(node, "namespace");
        // A missing name or node is left unqualified, because "ns:" followed by nothing would pass
        // the test for an empty one below.
        if (!space.empty() && !definition->Name.empty() && !definition->Node.empty()) {
            definition->Name = space + ":" + definition->Name;
            definition->Node = space + ":" + definition->Node;
            // A base in the same namespace may be named without it.
            definition->Space = space;
        }
        definition->Version = Attribute(node, "version");
        definition->IsDefaultVersion = Attribute(node, "isdefaultversion") == "true";
        definition->Inherit = Attribute(node, "inherit");
        definition->Doc = Attribute(node, "doc");
        definition->Place = text.Place(node);
        definition->File = text.Path;
        if (definition->Name.empty() || definition->Node.empty()) {
            message = definition->Place + ": a nodedef needs 'name' and 'node'";
            return false;
        }
        // Looks in the library and among the nodedefs read so far from this root, which are not in
        // ByName until Keep.
        auto known = ByName.find(definition->Name);
        const VelMtlxDefinition* first = known != ByName.end()           ? known->second
                                         : names.count(definition->Name) ? names[definition->Name]
                                                                         : nullptr;
        // Taken from the element as written, before Resolve adds inherited inputs, so a repeated
        // definition can be compared without resolving it first.
        definition->Content = Content(node);
        if (first) {
            // The same definition found again (libraries as shipped hold some in two files) is
            // read once; a different one under the same name is an error naming both places.
            if (first->Content == definition->Content)
                continue;
            message = definition->Place + ": nodedef " + Quoted(definition->Name) +
                      " is defined twice (first at " + first->Place + "), differently";
            return false;
        }
        for (const pugi::xml_node& child : node.children()) {
            const std::string kind = child.name();
            if (kind == "output")
                definition->Outputs.emplace_back(Attribute(child, "name"),
                                                 Attribute(child, "type"));
            if (kind != "input")
                continue;
            VelMtlxInput input = ReadInput(child, text);
            if (input.Name.empty()) {
                message = input.Place + ": an input of nodedef " + Quoted(definition->Name) +
                          " needs 'name'";
                return false;
            }
            definition->Inputs.push_back(std::move(input));
        }
        // One output gives its type, as does a 'type' on a nodedef without outputs; the rest are
        // "multioutput". That includes a nodedef with neither, whose empty Outputs tell Resolve to
        // take both from the base.
        if (definition->Outputs.size() == 1 ||
            (definition->Outputs.empty() && !node.attribute("type").empty()))
            definition->OutputType = definition->Outputs.empty() ? Attribute(node, "type")
                                                                 : definition->Outputs[0].second;
        else
            definition->OutputType = "multioutput";
        names[definition->Name] = definition.get();
        fresh.push_back(std::move(definition));
    }
    // Until this succeeds, the new definitions live only in `fresh` and go with it on an error.
    if (!Resolve(fresh, message, bases))
        return false;
    Keep(fresh);
    return true;
}

void VelMtlxLibrary::Keep(std::vector<std::unique_ptr<VelMtlxDefinition>>& fresh) {
    for (auto& definition : fresh) {
        // Both indexes are filled before the move, which leaves `definition` null. The multimap
        // puts equal keys in the order they are added.
        ByName[definition->Name] = definition.get();
        ByNode.emplace(definition->Node, definition.get());
        Defs.push_back(std::move(definition));
    }
    // The cached catalogs lack the new definitions, so the next call of Catalogs makes them again.
    // Whoever still holds the old source keeps it unchanged.
    Source.reset();
}

// Gives a nodegraph that has inputs of its own a definition, so that its interface can be shown as
// a shader. Nodedefs are to be added first: a graph whose name is already taken is passed over.
bool VelMtlxLibrary::AddGraphInterfaces(const pugi::xml_node& root, const VelMtlxText& text,
                                        std::string& message, const VelMtlxLibrary* bases) {
    std::vector<std::unique_ptr<VelMtlxDefinition>> fresh;
    std::set<std::string> names;
    for (const pugi::xml_node& graph : root.children("nodegraph")) {
        const std::string name = Attribute(graph, "name");
        // A graph with 'nodedef' has its interface defined there. The insertion into `names`
        // stands last so that only a graph that passed the other tests claims its name; a second
        // graph of that name is skipped.
        if (name.empty() || !graph.attribute("nodedef").empty() || !graph.child("input") ||
            ByName.count(name) || (bases && bases->Find(name)) || !names.insert(name).second)
            continue;
        auto definition = std::make_unique<VelMtlxDefinition>();
        definition->Name = name;
        definition->Node = name;
        definition->OutputType = "nodegraph";
        definition->Doc = Attribute(graph, "doc");
        definition->Place = text.Place(graph);
        definition->File = text.Path;
        // Keeps FindForNode and FindForShaderType from taking the graph for a node that could be
        // created from its category or split by output.
        definition->Graph = true;
        for (const pugi::xml_node& child : graph.children("input")) {
            VelMtlxInput input = ReadInput(child, text);
            if (input.Name.empty()) {
                message = input.Place + ": an input of nodegraph " + Quoted(name) + " needs 'name'";
                return false;
            }
            if (!definition->FindInput(input.Name)) // named twice: the first one counts
                definition->Inputs.push_back(std::move(input));
        }
        fresh.push_back(std::move(definition));
    }
    // An interface inherits nothing, so it goes to Keep without Resolve. Its defaults have not
    // been checked against their types, which is why the result of ToModel still matters in
    // Catalogs.
    Keep(fresh);
    return true;
}

// Changes only the definitions in `fresh`; those of the library and of `bases` are complete and
// are just read. After a failure some may be completed and others not, so the caller must drop
// them all.
bool VelMtlxLibrary::Resolve(std::vector<std::unique_ptr<VelMtlxDefinition>>& fresh,
                             std::string& message, const VelMtlxLibrary* bases) const {
    std::map<std::string, VelMtlxDefinition*> pending;
    for (auto& definition : fresh)
        pending[definition->Name] = definition.get();
    std::set<std::string> done;
    // Resolves one definition after its bases; `chain` finds loops.
    std::function<bool(VelMtlxDefinition&, std::vector<std::string>&)> resolve =
        [&](VelMtlxDefinition& definition, std::vector<std::string>& chain) -> bool {
        // A definition is resolved once even when several inherit from it. One without a base is
        // complete as it stands.
        if (done.count(definition.Name) || definition.Inherit.empty()) {
            done.insert(definition.Name);
            return true;
        }
        // If A inherits B and B inherits A, the chain holds A and B when A comes up again, and the
        // error is reported there.
        if (std::find(chain.begin(), chain.end(), definition.Name) != chain.end()) {
            message = definition.Place + ": nodedef " + Quoted(definition.Name) +
                      " inherits from itself through " + Quoted(definition.Inherit);
            return false;
        }
        // Each step is a call: a chain is bounded so that no file can exhaust the stack.
        if (chain.size() >= 256) {
            message = definition.Place + ": nodedef " + Quoted(definition.Name) +
                      " inherits through more than 256 definitions";
            return false;
        }
        chain.push_back(definition.Name);
        const VelMtlxDefinition* base = nullptr;
        // The name within the namespace is tried first: in "ns", "ND_base" means "ns:ND_base" if
        // that exists anywhere, and otherwise the plain name. Inherit is rewritten so that the
        // searches below and the messages use the name found.
        if (!definition.Space.empty() && definition.Inherit.find(':') == std::string::npos) {
            const std::string qualified = definition.Space + ":" + definition.Inherit;
            if (pending.count(qualified) || ByName.count(qualified) ||
                (bases && bases->Find(qualified)))
                definition.Inherit = qualified;
        }
        auto inFresh = pending.find(definition.Inherit);
        if (inFresh != pending.end()) {
            // The base must be complete before its inputs are copied, or what it inherits itself
            // would be lost.
            if (!resolve(*inFresh->second, chain))
                return false;
            base = inFresh->second;
        } else {
            auto known = ByName.find(definition.Inherit);
            base = known != ByName.end() ? known->second : nullptr;
            if (!base && bases)
                base = bases->Find(definition.Inherit);
        }
        if (!base) {
            message = definition.Place + ": nodedef " + Quoted(definition.Name) +
                      " inherits from " + Quoted(definition.Inherit) + ", which is defined nowhere";
            return false;
        }
        // Inherited inputs keep the order of the base, an input of the same name replaces the
        // whole inherited one in its place, and new ones follow. Base a, b with own c, b gives a,
        // own b, c.
        std::vector<VelMtlxInput> inputs;
        for (const VelMtlxInput& inherited : base->Inputs) {
            const VelMtlxInput* own = definition.FindInput(inherited.Name);
            inputs.push_back(own ? *own : inherited);
        }
        for (const VelMtlxInput& own : definition.Inputs)
            if (!base->FindInput(own.Name))
                inputs.push_back(own);
        definition.Inputs = std::move(inputs);
        // Only a nodedef that gave neither outputs nor a type takes them from its base; its own
        // are not mixed with inherited ones.
        if (definition.Outputs.empty() && definition.OutputType == "multioutput") {
            definition.Outputs = base->Outputs;
            definition.OutputType = base->OutputType;
        }
        chain.pop_back();
        done.insert(definition.Name);
        return true;
    };
    for (auto& definition : fresh) {
        std::vector<std::string> chain;
        if (!resolve(*definition, chain))
            return false;
    }
    // Every default must fit its input.
    for (auto& definition : fresh)
        for (const VelMtlxInput& input : definition->Inputs) {
            // Checked after all inheritance is settled, so a default is tested against the input
            // as it will be used. Inputs without a type in the model are left out, as they become
            // no parameter.
            if (input.ModelType().empty() || !input.HasValue)
                continue;
            VelRmaParameterValue value;
            std::string why;
            // No unit is passed, so the default is read in the input's own unit.
            if (!input.ToModel(input.Value, std::string(), value, why)) {
                message = input.Place + ": the value " + Quoted(input.Value) + " of input " +
                          Quoted(input.Name) + " of nodedef " + Quoted(definition->Name) + " " +
                          why;
                return false;
            }
        }
    return true;
}

// --- Look-up -------------------------------------------------------------------------------

const VelMtlxDefinition* VelMtlxLibrary::Find(const std::string& name) const {
    auto found = ByName.find(name);
    return found != ByName.end() ? found->second : nullptr;
}

const VelMtlxDefinition*
VelMtlxLibrary::FindForNode(const std::string& category, const std::string& type,
                            const std::string& nodedef, const std::string& version,
                            const std::vector<std::pair<std::string, std::string>>& inputs) const {
    // A nodedef named by the node decides alone: type, version and inputs are not compared, and a
    // wrong category gives null instead of a search for another definition.
    if (!nodedef.empty()) {
        const VelMtlxDefinition* named = Find(nodedef);
        return named && named->Node == category && !named->Graph ? named : nullptr;
    }
    const VelMtlxDefinition* best = nullptr;
    // Starts below the lowest score, so a definition that matches neither the version nor the
    // default mark can still be chosen.
    int bestScore = -1;
    auto range = ByNode.equal_range(category);
    // The multimap keeps the reading order among equal keys.
    for (auto it = range.first; it != range.second; ++it) {
        const VelMtlxDefinition* definition = it->second;
        if (definition->Graph || (!type.empty() && definition->OutputType != type))
            continue;
        bool fits = true;
        // Each input the node gives must exist with the same type, which tells apart definitions
        // of the same category and output. An input given without a type matches by name alone,
        // and inputs the node leaves out do not count.
        for (const auto& input : inputs) {
            const VelMtlxInput* known = definition->FindInput(input.first);
            if (!known || (!input.second.empty() && known->Type.Name != input.second)) {
                fits = false;
                break;
            }
        }
        if (!fits)
            continue;
        // The version asked for weighs more than the default mark: a match alone scores 2, a
        // default of another version 1, and both together 3.
        const int score = (!version.empty() && definition->Version == version ? 2 : 0) +
                          (definition->IsDefaultVersion ? 1 : 0);
        // Strictly greater, so of equal candidates the one read first stays.
        if (score > bestScore) {
            best = definition;
            bestScore = score;
        }
    }
    return best;
}

// --- Shader types and catalogs -------------------------------------------------------------

std::vector<VelRmaShaderType> VelMtlxLibrary::ShaderTypes() const {
    // Labels are the node category, told apart by the output type, then the version, where
    // several definitions share it.
    std::map<std::string, int> byNode, byNodeAndOutput, byVersion;
    // Counted over all definitions first, since a label depends on how many others share its
    // category, output and version.
    for (const auto& definition : Defs) {
        ++byNode[definition->Node];
        ++byNodeAndOutput[definition->Node + " " + definition->OutputType];
        ++byVersion[definition->Node + " " + definition->OutputType + " " + definition->Version];
    }
    std::vector<VelRmaShaderType> types;
    types.reserve(Defs.size());
    for (const auto& definition : Defs) {
        VelRmaShaderType type;
        type.Name = definition->Name;
        const std::string output = definition->Node + " " + definition->OutputType;
        // A single "mix" is labelled "mix". Two with different outputs become "mix (float)" and
        // "mix (color3)". Two with the same output but different versions add the version, and if
        // that is missing or shared as well, the full name is used.
        if (byNode[definition->Node] == 1)
            type.Label = definition->Node;
        else if (byNodeAndOutput[output] == 1)
            type.Label = definition->Node + " (" + definition->OutputType + ")";
        else if (!definition->Version.empty() && byVersion[output + " " + definition->Version] == 1)
            type.Label =
                definition->Node + " (" + definition->OutputType + ", " + definition->Version + ")";
        else
            type.Label = definition->Name;
        type.OutputType = definition->OutputFeeding();
        type.CatalogName = definition->CatalogName();
        for (const VelMtlxInput& input : definition->Inputs) {
            if (input.ModelType().empty())
                continue;
            VelRmaParameterDefinition parameter;
            parameter.Name = input.Name;
            parameter.Type = input.ModelType();
            parameter.DisplayName = input.UiName;
            std::string why;
            if (input.HasValue)
                input.ToModel(input.Value, std::string(), parameter.Default, why);
            type.Parameters.push_back(parameter);
        }
        // One type is added for each definition, none skipped: AddShaderTypes and
        // OutputShaderTypes rely on type i belonging to Defs[i].
        types.push_back(std::move(type));
    }
    return types;
}

void VelMtlxLibrary::AddShaderTypes(VelRmaShaderTypeLibrary& library) const {
    const std::vector<VelRmaShaderType> types = ShaderTypes();
    for (std::size_t i = 0; i < types.size(); ++i)
        if (!library.Find(types[i].Name))
            library.Add(types[i], Defs[i]->File);
    // The type carries no file, so its definition is looked up again by the type's name; the
    // output found along the way is not used.
    for (const VelRmaShaderType& type : OutputShaderTypes()) {
        std::string output;
        if (!library.Find(type.Name))
            library.Add(type, FindForShaderType(type.Name, output)->File);
    }
}

std::vector<VelRmaShaderType> VelMtlxLibrary::OutputShaderTypes() const {
    std::vector<VelRmaShaderType> types;
    const std::vector<VelRmaShaderType> whole = ShaderTypes();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const VelMtlxDefinition& definition = *Defs[i];
        // A single output is already covered by the type of the whole definition, and graph
        // interfaces are not split.
        if (definition.Graph || definition.Outputs.size() < 2)
            continue;
        for (const auto& output : definition.Outputs) {
            const std::string feeding = definition.OutputFeeding(output.first);
            if (feeding.empty() || output.first.empty())
                continue;
            // A copy of the whole type with another name, label and output: ND_x with outputs a
            // and b gives "ND_x.a" and "ND_x.b". Both keep the catalog name of ND_x, so they share
            // its texts and defaults.
            VelRmaShaderType type = whole[i];
            type.Name = definition.Name + "." + output.first;
            type.Label = whole[i].Label + " (" + output.first + ")";
            type.OutputType = feeding;
            types.push_back(std::move(type));
        }
    }
    return types;
}

const VelMtlxDefinition* VelMtlxLibrary::FindForShaderType(const std::string& name,
                                                           std::string& output) const {
    output.clear();
    // The whole name is tried before it is split, because a definition's own name may contain a
    // dot. `output` stays empty in that case.
    if (const VelMtlxDefinition* whole = Find(name))
        return whole;
    // Splits at the last dot, undoing the name OutputShaderTypes made: "ND_x.a" gives ND_x and a.
    // The tests that follow refuse the same definitions that method passes over.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    const VelMtlxDefinition* definition = Find(name.substr(0, dot));
    if (!definition || definition->Graph || definition->Outputs.size() < 2)
        return nullptr;
    for (const auto& entry : definition->Outputs)
        if (entry.first == name.substr(dot + 1)) {
            output = entry.first;
            return definition;
        }
    return nullptr;
}

std::shared_ptr<const VelCatalogSource> VelMtlxLibrary::Catalogs() const {
    // The source is made once and shared by all callers until Keep resets it.
    if (Source)
        return Source;
    auto source = std::make_shared<VelCatalogSource>();
    for (const auto& definition : Defs) {
        VelCatalogSource::Layer& layer = source->Catalog(definition->CatalogName());
        for (const VelMtlxInput& input : definition->Inputs) {
            if (input.ModelType().empty())
                continue;
            const std::string& key = input.Name;
            // An empty text writes no key at all, so a later source in the search can still give
            // one.
            auto message = [&](const char* suffix, const std::string& text) {
                if (!text.empty())
                    layer.Messages[key + suffix] = text;
            };
            auto resource = [&](const char* suffix, const std::string& text) {
                if (!text.empty())
                    layer.Resources[key + suffix] = text;
            };
            message(".Label", input.UiName);
            message(".Description", GeomPropDescription(input));
            message(".Group", input.Folder);
            if (input.HasValue) {
                // This is the value ShaderTypes gives as the parameter's default, written in the
                // form of the panels. One that does not convert leaves the key out.
                VelRmaParameterValue value;
                std::string why;
                // Written even when empty: an empty file name is the default, not "none".
                if (input.ToModel(input.Value, std::string(), value, why))
                    layer.Resources[key + ".Default"] = PanelDefault(input, value);
            }
            // The panels choose among positions, so the range written is that of the lines, not
            // uimin and uimax: three labels give .Min 0 and .Max 3. The keys further down are for
            // other inputs.
            if (input.IsEnum()) {
                for (std::size_t i = 0; i < input.EnumLabels.size(); ++i)
                    message((".Enum" + std::to_string(i)).c_str(), input.EnumLabels[i]);
                resource(".Widget", "combo");
                resource(".Min", "0");
                resource(".Max", std::to_string(input.EnumLabels.size()));
                continue;
            }
            // Colours are never limited: a light's colour goes above 1.
            const CatalogRange range =
                input.Type.Components > 0 && input.Type.Name.rfind("color", 0) != 0
                    ? RangeOf(input)
                    : CatalogRange();
            for (const auto& [suffix, text] : range.Resources)
                resource(suffix, text);
            // Display is null when there is no unit to show, and only floats are converted by
            // ToModel, so no other type is labelled with one.
            if (const char* unit = VelMtlxUnitOf(input.Unit).Display)
                if (input.Type.Name == "float")
                    resource(".Unit", unit);
            if (input.Advanced)
                resource(".Advanced", "true");
            if (!input.DefaultGeomProp.empty())
                resource(".DefaultGeomProp", input.DefaultGeomProp);
            // The first match decides the widget, so a hidden input stays hidden even when its
            // range would give it a slider. Inputs that match none get no .Widget key.
            if (input.Hidden)
                resource(".Widget", "none");
            else if (input.Type.Name == "float" && range.Slider)
                resource(".Widget", "slider");
            else if (input.Type.Name == "vector2")
                resource(".Widget", "vector2d");
        }
    }
    // Stored only when complete. The method is const, and this cache is all it changes.
    Source = source;
    return Source;
}
