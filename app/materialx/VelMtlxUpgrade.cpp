/*
 * Rewrites a MaterialX document tree in place from version 1.36, 1.37 or 1.38 to 1.39.
 * VelMtlxUpgrade checks the version and the shaderrefs before it changes anything, then runs the
 * steps from the document's version upward, each relying on the form the step before it leaves.
 * Nodes are connected by name within one scope (the root or a nodegraph), so a step that inserts
 * or renames a node must also redirect the ports that name it. The steps walk lists of handles
 * taken beforehand, because they add, move and remove elements as they go. The library is
 * consulted only for the output type of shaders that old materials refer to.
 */
#include "app/materialx/VelMtlxUpgrade.h"

#include "app/materialx/VelMtlxLibrary.h"
#include "app/materialx/VelMtlxXml.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

const char* const VelMtlxVersion = "1.39";

namespace {

// The indentation of one level, used for added elements and also as the amount Materials takes off
// when it moves a shader out of its material.
const std::string Step = "  ";

std::string Get(const pugi::xml_node& node, const char* name) {
    return VelMtlxValue(node.attribute(name));
}

// Tests that the attribute exists, not that it has text: pugixml's empty() on an attribute means a
// null handle. An attribute written as value="" therefore counts as present.
bool Has(const pugi::xml_node& node, const char* name) {
    return !node.attribute(name).empty();
}

// The node is passed by value, but a pugixml handle only points into the tree, so the change
// reaches the document. An existing attribute keeps its position and a new one goes last.
void Set(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(VelMtlxEscaped(value).c_str());
}

bool Is(const pugi::xml_node& node, const char* kind) {
    return std::string(node.name()) == kind;
}

// Every element below `root`, in document order (a snapshot: the tree may change after).
std::vector<pugi::xml_node> Elements(const pugi::xml_node& root) {
    std::vector<pugi::xml_node> found, pending{root};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node != root)
            found.push_back(node);
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element)
                children.push_back(child);
        // Pushed in reverse so that the first child is popped first, which gives document order.
        // The explicit stack also keeps deep nesting off the call stack.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return found;
}

// The elements that hold no node of their own.
const std::set<std::string>& NoNodes() {
    static const std::set<std::string> kinds = {
        "input",          "output",       "parameter",     "token",
        "nodedef",        "nodegraph",    "typedef",       "member",
        "geomprop",       "geomattr",     "geominfo",      "geompropdef",
        "material",       "shaderref",    "bindinput",     "bindparam",
        "bindtoken",      "look",         "lookgroup",     "collection",
        "implementation", "unitdef",      "unittypedef",   "unit",
        "targetdef",      "propertyset",  "property",      "propertysetassign",
        "variantset",     "variant",      "variantassign", "materialassign",
        "visibility",     "attributedef", "backdrop",      "xi:include"};
    return kinds;
}

// The nodes of the document: typed elements at the top level or in a nodegraph.
std::vector<pugi::xml_node> Nodes(const pugi::xml_node& root) {
    std::vector<pugi::xml_node> nodes;
    // The list is fixed when the call returns: nodes that a caller adds while looping over it are
    // not visited, and later passes call this again to see them.
    for (const pugi::xml_node& element : Elements(root)) {
        const pugi::xml_node parent = element.parent();
        if ((parent == root || Is(parent, "nodegraph")) && Has(element, "type") &&
            !NoNodes().count(element.name()))
            nodes.push_back(element);
    }
    return nodes;
}

// The child element of `node` named `name` (of any kind), or null.
pugi::xml_node Child(const pugi::xml_node& node, const std::string& name) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && Get(child, "name") == name)
            return child;
    return pugi::xml_node();
}

// An element `kind` named `name` of type `type` added last to `parent`.
pugi::xml_node Add(pugi::xml_node parent, const char* kind, const std::string& name,
                   const std::string& type) {
    pugi::xml_node element = VelMtlxAppendElement(parent, kind, Step);
    Set(element, "name", name);
    if (!type.empty())
        Set(element, "type", type);
    return element;
}

// `base` or, when a child of `scope` is named so, `base` with the first number from 2 that is
// free.
std::string FreeName(const pugi::xml_node& scope, const std::string& base) {
    if (!Child(scope, base))
        return base;
    // With "swizzle" taken the next name tried is "swizzle2". Children of every kind count, so an
    // input or output of a graph blocks a name just as a node does.
    for (int number = 2;; ++number) { // as MaterialX numbers them: "base", "base2", ...
        const std::string name = base + std::to_string(number);
        if (!Child(scope, name))
            return name;
    }
}

// Renames the input `from` of `node` to `to` (when it has one).
void RenameInput(pugi::xml_node node, const std::string& from, const std::string& to) {
    if (pugi::xml_node input = Child(node, from))
        Set(input, "name", to);
}

// Swaps the names of two inputs, either alone renamed to the other.
void SwapInputs(pugi::xml_node node, const std::string& a, const std::string& b) {
    // Both inputs are looked up before either is renamed. Looking up `b` after the first rename
    // could find the input that had just received that name.
    pugi::xml_node first = Child(node, a), second = Child(node, b);
    if (first)
        Set(first, "name", b);
    if (second)
        Set(second, "name", a);
}

// The inputs and outputs of `scope` and of its nodes that name `node` by nodename.
std::vector<pugi::xml_node> Downstream(const pugi::xml_node& scope, const std::string& node) {
    std::vector<pugi::xml_node> ports;
    // Elements goes to any depth, so the parent test keeps only ports at most two levels below
    // `scope`. For the document root this leaves out the inputs of nodes inside nodegraphs, whose
    // names belong to another scope.
    for (const pugi::xml_node& element : Elements(scope))
        if ((Is(element, "input") || Is(element, "output")) && Get(element, "nodename") == node &&
            (element.parent() == scope || element.parent().parent() == scope))
            ports.push_back(element);
    return ports;
}

std::string Replaced(std::string text, char from, char to) {
    for (char& character : text)
        if (character == from)
            character = to;
    return text;
}

// The output type of the shader a shaderref names: its nodedef's, of the document or a library,
// else that of a definition of its node category, else surfaceshader.
std::string ShaderType(const pugi::xml_node& root, const pugi::xml_node& shaderRef,
                       const VelMtlxLibrary& library) {
    const std::string nodedef = Get(shaderRef, "nodedef"), category = Get(shaderRef, "node");
    for (pugi::xml_node definition : root.children("nodedef"))
        if (nodedef.empty() ? Get(definition, "node") == category
                            : Get(definition, "name") == nodedef) {
            // From136 moves a nodedef's type to an output child, so both places are looked at. A
            // match that has neither lets the search go on.
            if (Has(definition, "type"))
                return Get(definition, "type");
            if (pugi::xml_node output = definition.child("output"))
                return Get(output, "type");
        }
    // The empty type and version stand for no preference. A definition of several outputs has no
    // single type to name the material's input after, so it falls back to surfaceshader as well.
    const VelMtlxDefinition* found =
        !nodedef.empty() ? library.Find(nodedef) : library.FindForNode(category, "", "", "", {});
    return found && found->OutputType != "multioutput" ? found->OutputType : "surfaceshader";
}

// What binds `from` (value, connection, interface name), copied to `to`.
void CopyBinding(const pugi::xml_node& from, pugi::xml_node to) {
    // Name and type belong to the target, and channels are dealt with by the caller. Values are
    // copied as raw text, already escaped. Attributes are appended without looking for existing
    // ones, so `to` should be an element just made that holds only its name and type.
    for (pugi::xml_attribute attribute : from.attributes()) {
        const std::string name = attribute.name();
        if (name != "name" && name != "type" && name != "channels")
            to.append_attribute(attribute.name()).set_value(attribute.value());
    }
}

// --- 1.36 to 1.37 ---------------------------------------------------------------------------

void From136(pugi::xml_node root) {
    for (pugi::xml_node nodedef : root.children("nodedef")) {
        if (!Has(nodedef, "type"))
            continue;
        const std::string type = Get(nodedef, "type");
        // A nodedef with type="color3" and defaultinput="in" gets an output "out" carrying both.
        // For an empty type or "multioutput" no output is made, and the two attributes are just
        // dropped.
        if (!type.empty() && type != "multioutput") {
            pugi::xml_node output = Child(nodedef, "out");
            if (!output)
                output = Add(nodedef, "output", "out", type);
            if (Has(nodedef, "defaultinput"))
                Set(output, "defaultinput", Get(nodedef, "defaultinput"));
        }
        nodedef.remove_attribute("type");
        nodedef.remove_attribute("defaultinput");
    }
    // Legacy shader definitions go; shaderrefs naming them name none.
    std::vector<pugi::xml_node> legacy;
    // Gathered first and removed in a second loop, since removing a nodedef while stepping through
    // its siblings would break the iteration.
    for (pugi::xml_node nodedef : root.children("nodedef"))
        if (Has(nodedef, "shadertype"))
            legacy.push_back(nodedef);
    for (pugi::xml_node nodedef : legacy) {
        for (pugi::xml_node material : root.children("material"))
            for (pugi::xml_node shaderRef : material.children("shaderref"))
                if (Get(shaderRef, "nodedef") == Get(nodedef, "name"))
                    shaderRef.remove_attribute("nodedef");
        VelMtlxRemoveElement(nodedef);
    }
    for (pugi::xml_node geominfo : root.children("geominfo"))
        for (pugi::xml_node child : geominfo.children("geomattr"))
            child.set_name("geomprop");

    for (pugi::xml_node node : Nodes(root)) {
        // Category and type are copies, so renaming the node inside a branch does not affect which
        // branch is chosen.
        const std::string category = node.name(), type = Get(node, "type");
        if (category == "geomattrvalue") {
            node.set_name("geompropvalue");
            if (pugi::xml_attribute name = node.attribute("attrname"))
                name.set_name("geomprop");
        } else if (category == "invert" && (type == "matrix33" || type == "matrix44")) {
            node.set_name("invertmatrix");
        } else if (category == "rotate") {
            node.set_name(type == "vector2" ? "rotate2d" : "rotate3d");
        } else if (category == "compare") {
            // ifgreatereq yields in1 when value1 is at least value2. intest becomes value1 and
            // cutoff value2, and the two branches change places because the test now runs the
            // other way.
            node.set_name("ifgreatereq");
            RenameInput(node, "intest", "value1");
            if (pugi::xml_node cutoff = Child(node, "cutoff")) {
                cutoff.set_name("input");
                Set(cutoff, "name", "value2");
            }
            if (Child(node, "in1") && Child(node, "in2"))
                SwapInputs(node, "in1", "in2");
        } else if (category == "transformpoint" || category == "transformvector" ||
                   category == "transformnormal") {
            // With neither space named there is nothing to convert between, so the node is a plain
            // matrix transform.
            if (!Child(node, "fromspace") && !Child(node, "tospace"))
                node.set_name("transformmatrix");
        } else if (category == "combine") {
            // The highest input present decides: in1, in2 and in3 without in4 make a combine3.
            node.set_name(Child(node, "in4")   ? "combine4"
                          : Child(node, "in3") ? "combine3"
                                               : "combine2");
        } else if (category == "separate") {
            if (pugi::xml_node in = Child(node, "in")) {
                // The number of outputs follows from the type of the input, not from that of the
                // node. color2 falls under separate2, which fits the vector2 it becomes in
                // From137.
                const std::string inType = Get(in, "type");
                node.set_name(inType == "vector4" || inType == "color4"   ? "separate4"
                              : inType == "vector3" || inType == "color3" ? "separate3"
                                                                          : "separate2");
            }
        }
    }
}

// --- 1.37 to 1.38 ---------------------------------------------------------------------------

// A BSDF whose base was its input now layers over it through a layer node, which takes the
// BSDF's name so that what it fed is fed by the layering.
void LayerOverBase(pugi::xml_node node) {
    pugi::xml_node base = Child(node, "base");
    if (!base)
        return;
    // A node "coat" with base connected to "paint" becomes "coat__layer_top", and a new layer
    // "coat" takes it as top and "paint" as base. Ports that named "coat" now read the layer
    // without being touched. A base that is not connected has nothing to layer over and is simply
    // removed.
    if (Has(base, "nodename")) {
        pugi::xml_node parent = node.parent();
        const std::string name = Get(node, "name"), top = name + "__layer_top";
        Set(node, "name", top);
        pugi::xml_node layer = Add(parent, "layer", name, "BSDF");
        Set(Add(layer, "input", "top", "BSDF"), "nodename", top);
        Set(Add(layer, "input", "base", "BSDF"), "nodename", Get(base, "nodename"));
    }
    VelMtlxRemoveElement(base);
}

// Moves the input `from` of `source` to `target` as `to` (value, connection and the rest).
void MoveInput(pugi::xml_node source, const std::string& from, pugi::xml_node target,
               const std::string& to) {
    if (pugi::xml_node input = Child(source, from)) {
        // The binding and type are copied before the removal, after which the `input` handle no
        // longer refers to an element of the tree.
        CopyBinding(input, Add(target, "input", to, Get(input, "type")));
        VelMtlxRemoveElement(input);
    }
}

// Copies the input `from` of `source` to `target` as `to` (when `source` has it).
void CopyInput(const pugi::xml_node& source, const std::string& from, pugi::xml_node target,
               const std::string& to) {
    if (pugi::xml_node input = Child(source, from))
        CopyBinding(input, Add(target, "input", to, Get(input, "type")));
}

void Materials(pugi::xml_node root, const VelMtlxLibrary& library) {
    // Copies of the sibling lists are needed here and for the shaderrefs below: the loop inserts
    // elements before materials, removes some materials and moves shaderrefs out of them.
    std::vector<pugi::xml_node> materials(root.children("material").begin(),
                                          root.children("material").end());
    for (pugi::xml_node material : materials) {
        const std::string indentation = VelMtlxIndentation(material);
        const std::string newline = VelMtlxLineEnd(material);
        std::vector<std::pair<std::string, std::string>> shaders; // type, node
        std::vector<pugi::xml_node> refs(material.children("shaderref").begin(),
                                         material.children("shaderref").end());
        for (pugi::xml_node shaderRef : refs) {
            const std::string type = ShaderType(root, shaderRef, library);
            // A shaderref's name only had to differ within its material, but a node at the top
            // level shares its scope with the whole document. When two materials both hold "SR1",
            // the second one becomes "SR12", the base name followed by the number 2. The name is
            // chosen while the shaderref is still inside its material, so it does not clash with
            // itself.
            const std::string name = FreeName(root, Get(shaderRef, "name"));
            // The shaderref becomes the shader node, before its material, one step less deep.
            pugi::xml_node shader = root.insert_move_before(shaderRef, material);
            // The moved shader now stands where the material's own indentation led, so a line
            // break and the same indentation are put between the two.
            root.insert_child_before(pugi::node_pcdata, material)
                .set_value((newline + indentation).c_str());
            // This becomes the element's name and so must not be empty; VelMtlxUpgrade turns down
            // documents with such a shaderref before any step runs.
            const std::string category = Get(shader, "node");
            shader.set_name(category.c_str());
            shader.remove_attribute("node");
            // name and type first, as a node is written.
            shader.remove_attribute("name");
            // Each attribute is put in front, so type goes in first and name second to end up as
            // name, type.
            shader.prepend_attribute("type").set_value(VelMtlxEscaped(type).c_str());
            shader.prepend_attribute("name").set_value(VelMtlxEscaped(name).c_str());
            for (pugi::xml_node child : shader.children()) {
                if (child.type() == pugi::node_pcdata) {
                    // One step less deep: the shaderref was inside its material.
                    std::string text = child.value();
                    // Takes one Step off after each line break: a break followed by four spaces
                    // keeps two. Lines that do not begin with two spaces, such as those indented
                    // by tabs, stay as they are.
                    for (std::size_t at = text.find('\n'); at != std::string::npos;
                         at = text.find('\n', at + 1))
                        if (text.compare(at + 1, Step.size(), Step) == 0)
                            text.erase(at + 1, Step.size());
                    child.set_value(text.c_str());
                } else if (Is(child, "bindinput") || Is(child, "bindparam")) {
                    child.set_name("input");
                } else if (Is(child, "bindtoken")) {
                    child.set_name("token");
                }
            }
            // A material node has one input for each shader type, so only the first shader of a
            // type is connected. Later ones of that type still become nodes in the document.
            bool known = false;
            for (const auto& entry : shaders)
                known = known || entry.first == type;
            if (!known)
                shaders.emplace_back(type, name);
        }
        if (shaders.empty()) {
            VelMtlxRemoveElement(material); // a material of no shader gives no material node
            continue;
        }
        // The material element becomes the material node, its name and attributes kept.
        while (pugi::xml_node child = material.first_child())
            material.remove_child(child);
        material.set_name("surfacematerial");
        // Removed and added again below, so that type comes right after name wherever it stood
        // before.
        material.remove_attribute("type");
        pugi::xml_attribute name = material.attribute("name");
        if (name)
            material.insert_attribute_after("type", name).set_value("material");
        else
            material.prepend_attribute("type").set_value("material");
        // Each input is named after its type: a shader "SR1" gives an input named surfaceshader,
        // of type surfaceshader, with nodename "SR1".
        for (const auto& [type, node] : shaders)
            Set(Add(material, "input", type, type), "nodename", node);
    }
}

void From137(pugi::xml_node root, const VelMtlxLibrary& library) {
    for (pugi::xml_node element : Elements(root)) {
        if (Get(element, "type") != "color2")
            continue;
        Set(element, "type", "vector2");
        // For a node or a definition's port only the type changes. When the element is a port of a
        // node, the channel letters that go with that node are translated too.
        pugi::xml_node node = element.parent();
        if (node == root || Is(node, "nodegraph") || Is(node, "nodedef"))
            continue;
        // The two channels r and a of a color2 are x and y in a vector2, so "ra" becomes "xy" and
        // the output name "outa" becomes "outy".
        auto channels = [](const std::string& text) {
            return Replaced(Replaced(text, 'r', 'x'), 'a', 'y');
        };
        for (pugi::xml_node port : Downstream(node.parent(), Get(node, "name"))) {
            if (Has(port, "channels"))
                Set(port, "channels", channels(Get(port, "channels")));
            if (Has(port, "output"))
                Set(port, "output", channels(Get(port, "output")));
        }
        pugi::xml_node own = Child(node, "channels");
        if (own && Has(own, "value"))
            Set(own, "value", channels(Get(own, "value")));
    }

    // Done before the lists of nodes below are taken, so that the shader nodes made from
    // shaderrefs go through the renaming and the parameter conversion like the others.
    Materials(root, library);

    // Layered marks the nodes that could carry a base input, which LayerOverBase turns into a
    // layer node. The other entries are renamed and nothing more.
    static const struct {
        const char* From;
        const char* To;
        bool Layered;
    } renamed[] = {{"dielectric_brdf", "dielectric_bsdf", true},
                   {"generalized_schlick_brdf", "generalized_schlick_bsdf", true},
                   {"sheen_brdf", "sheen_bsdf", true},
                   {"thin_film_brdf", "thin_film_bsdf", true},
                   {"diffuse_brdf", "oren_nayar_diffuse_bsdf", false},
                   {"burley_diffuse_brdf", "burley_diffuse_bsdf", false},
                   {"diffuse_btdf", "translucent_bsdf", false},
                   {"subsurface_brdf", "subsurface_bsdf", false}};
    for (pugi::xml_node node : Nodes(root)) {
        const std::string category = node.name();
        bool done = false;
        for (const auto& rename : renamed)
            if (category == rename.From) {
                node.set_name(rename.To);
                if (rename.Layered)
                    LayerOverBase(node);
                done = true;
            }
        if (done)
            continue;
        if (category == "atan2") {
            // Together with From138 this carries a 1.37 atan2 to its named inputs: what was in1
            // becomes in2 here and inx there, and what was in2 becomes in1 and then iny.
            SwapInputs(node, "in1", "in2");
        } else if (category == "rotate3d") {
            if (pugi::xml_node axis = Child(node, "axis"))
                axis.set_name("input");
        } else if (category == "dielectric_btdf") {
            node.set_name("dielectric_bsdf");
            if (pugi::xml_node interior = Child(node, "interior"))
                VelMtlxRemoveElement(interior);
            // The separate transmission node is now the common dielectric node set to transmit
            // only. ThinFilmLayer later relies on this "T" to leave such nodes alone.
            Set(Add(node, "input", "scatter_mode", "string"), "value", "T");
        } else if (category == "conductor_brdf") {
            // The artistic parameters go to an artistic_ior node feeding the physical ones.
            node.set_name("conductor_bsdf");
            // A node "gold" gets a sibling "gold__artistic_ior" with two color3 outputs. Its
            // reflectivity and edge_color inputs move there, and gold's new ior and extinction
            // inputs read the sibling by output name.
            pugi::xml_node parent = node.parent();
            const std::string name = Get(node, "name") + "__artistic_ior";
            pugi::xml_node ior = Add(parent, "artistic_ior", name, "multioutput");
            Add(ior, "output", "ior", "color3");
            Add(ior, "output", "extinction", "color3");
            MoveInput(node, "reflectivity", ior, "reflectivity");
            MoveInput(node, "edge_color", ior, "edge_color");
            for (const char* output : {"ior", "extinction"}) {
                pugi::xml_node input = Add(node, "input", output, "color3");
                Set(input, "nodename", name);
                Set(input, "output", output);
            }
        } else if (category == "artistic_ior") {
            for (const char* output : {"ior", "extinction"})
                if (pugi::xml_node found = Child(node, output))
                    Set(found, "type", "color3");
        }
    }
    // What read artistic_ior's outputs as vector3 reads them through a convert node.
    for (pugi::xml_node node : Nodes(root))
        for (pugi::xml_node input : node.children("input")) {
            // The node list here was taken afresh, so it includes the artistic_ior nodes just
            // added. Their outputs are color3, so a port that expects a vector3 needs a conversion
            // in between.
            const std::string output = Get(input, "output");
            const pugi::xml_node fed = Child(node.parent(), Get(input, "nodename"));
            if ((output != "ior" && output != "extinction") || Get(input, "type") != "vector3" ||
                !Has(input, "nodename") || !fed || !Is(fed, "artistic_ior"))
                continue;
            const std::string name = Get(node, "name") + "__convert_" + output;
            // For a node "metal" reading the output ior this adds "metal__convert_ior", which
            // takes the color3 and yields a vector3. The port then names the convert node and
            // loses its `output` attribute, since that node has a single output.
            pugi::xml_node convert = Add(node.parent(), "convert", name, "vector3");
            pugi::xml_node in = Add(convert, "input", "in", "color3");
            Set(in, "nodename", Get(fed, "name"));
            Set(in, "output", output);
            Set(input, "nodename", name);
            input.remove_attribute("output");
        }

    for (pugi::xml_node graph : root.children("nodegraph")) {
        graph.remove_attribute("version");
        // A node named like an interface input is renamed, with what it feeds.
        std::set<std::string> interfaceNames;
        // All names are collected before any node is renamed, and the set makes sure that a name
        // used by several inputs is handled once.
        for (pugi::xml_node node : graph.children())
            for (pugi::xml_node input : node.children())
                if (Has(input, "interfacename"))
                    interfaceNames.insert(Get(input, "interfacename"));
        for (const std::string& name : interfaceNames) {
            pugi::xml_node node = Child(graph, name);
            if (!node || Is(node, "input") || Is(node, "output"))
                continue;
            // The node still holds its old name at this point, so the result always carries a
            // number: "scale" becomes "scale2" or the next free one.
            const std::string fresh = FreeName(graph, name);
            for (pugi::xml_node port : Downstream(graph, name))
                Set(port, "nodename", fresh);
            Set(node, "name", fresh);
        }
    }

    // Parameters of nodes, definitions, graphs and implementations.
    std::vector<pugi::xml_node> nodes = Nodes(root);
    // Handles compare by the element they point to, so the set answers whether a parameter's
    // parent is one of these elements. It is built after all the insertions above, so new nodes
    // are in it.
    std::set<pugi::xml_node> interfaces(nodes.begin(), nodes.end());
    for (const pugi::xml_node& element : Elements(root))
        if (Is(element, "nodedef") || Is(element, "nodegraph") || Is(element, "implementation"))
            interfaces.insert(element);
    for (pugi::xml_node element : Elements(root))
        if (Is(element, "parameter") && interfaces.count(element.parent())) {
            element.set_name("input");
            // A parameter could not be connected, and uniform="true" keeps that rule on the input
            // of a definition. Inputs of nodes, graphs and implementations get no such mark.
            // Parameters under any other parent stay as they are.
            if (Is(element.parent(), "nodedef"))
                Set(element, "uniform", "true");
        }
}

// --- 1.38 to 1.39 ---------------------------------------------------------------------------

int Channels(const std::string& type) {
    static const std::map<std::string, int> counts = {
        {"float", 1}, {"color3", 3}, {"color4", 4}, {"vector2", 2}, {"vector3", 3}, {"vector4", 4}};
    // A result of 0 means a type whose channels cannot be picked apart, such as a string or a
    // matrix; ReplaceSwizzle then leaves its node alone.
    auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second;
}

// The index of a channel letter ("r", "x": 0 ... "a", "w": 3), or -1.
int ChannelIndex(char channel) {
    const char* const letters = "rgbaxyzw";
    // The letters form two groups of four, so the remainder gives the same index for both: 'b' is
    // at 2 and 'z' at 6, and both yield 2. strchr also finds the terminating null, so a null
    // channel is tested for separately.
    const char* at = std::strchr(letters, channel);
    return channel && at ? static_cast<int>(at - letters) % 4 : -1;
}

// In a channel string the digits 0 and 1 stand for those numbers and pick nothing from the input.
bool IsConstantChannel(char channel) {
    return channel == '0' || channel == '1';
}

// An element `kind` named `name` of type `type` put before `before`, laid out as it is.
pugi::xml_node InsertBefore(pugi::xml_node before, const char* kind, const std::string& name,
                            const std::string& type) {
    pugi::xml_node parent = before.parent();
    pugi::xml_node element = parent.insert_child_before(kind, before);
    // The sibling just before `before` is now the new element, so the one before that is the
    // layout text that led to `before`. Only when such text exists does the new element get a line
    // break after it; a document written on one line stays so.
    if (before.previous_sibling().previous_sibling().type() == pugi::node_pcdata)
        parent.insert_child_before(pugi::node_pcdata, before)
            .set_value((VelMtlxLineEnd(before) + VelMtlxIndentation(element)).c_str());
    Set(element, "name", name);
    Set(element, "type", type);
    return element;
}

// A port with channels reads them through a swizzle node put before its node.
void ChannelsToSwizzles(pugi::xml_node root) {
    // Used in order, and only where the connected node gives no single type. "xyz" suggests a
    // vector3; "rgb" matches no entry, so color4 is assumed for a color3 port and color3 for any
    // other.
    static const struct {
        std::set<std::string> Channels;
        const char* Type;
    } guesses[] = {{{"xx", "xxx", "xxxx"}, "float"},
                   {{"xyz", "x", "y", "z"}, "vector3"},
                   {{"rgba", "a"}, "color4"}};
    for (pugi::xml_node port : Elements(root)) {
        if (!(Is(port, "input") || Is(port, "output")) || !Has(port, "channels"))
            continue;
        const bool ofGraph = port.parent() == root || Is(port.parent(), "nodegraph");
        // A port of a node looks up its connections among that node's siblings, and a port of a
        // graph or of the document among its own siblings.
        pugi::xml_node graph = ofGraph ? port.parent() : port.parent().parent();
        if (!(graph == root || Is(graph, "nodegraph")))
            continue;
        const std::string channels = Get(port, "channels"), type = Get(port, "type");
        const pugi::xml_node upstream =
            Has(port, "nodename") ? Child(graph, Get(port, "nodename")) : pugi::xml_node();
        std::string from = upstream ? Get(upstream, "type") : std::string();
        if (from.empty() || from == "multioutput") {
            from.clear();
            for (const auto& guess : guesses)
                if (from.empty() && guess.Channels.count(channels))
                    from = guess.Type;
            if (from.empty())
                from = type == "color3" ? "color4" : "color3";
        }
        // A float has one channel, so picking from it changes nothing and no swizzle is needed.
        if (from == "float" && type == "float") {
            port.remove_attribute("channels");
            continue;
        }
        const std::string name = FreeName(graph, "swizzle");
        pugi::xml_node swizzle =
            InsertBefore(ofGraph ? port : port.parent(), "swizzle", name, type);
        // The swizzle takes over what the port was bound to, and the port then reads the swizzle.
        // A float input reading channel "g" of a color3 node "img" first gets a float swizzle of
        // "img", which ReplaceSwizzle turns into an extract with index 1.
        CopyBinding(port, Add(swizzle, "input", "in", from));
        Set(Add(swizzle, "input", "channels", "string"), "value", channels);
        for (const char* attribute : {"channels", "output", "interfacename", "nodegraph", "value"})
            port.remove_attribute(attribute);
        Set(port, "nodename", name);
    }
}

// A swizzle node becomes what 1.39 has for it: a constant, an extract, a convert, a combine, or
// a separate feeding a combine.
void ReplaceSwizzle(pugi::xml_node node) {
    pugi::xml_node in = Child(node, "in");
    // Without an `in` the source counts as a float, and the constant branch below uses "0" for it.
    const std::string from = in ? Get(in, "type") : "float", to = Get(node, "type");
    const int fromCount = Channels(from), toCount = Channels(to);
    if (!fromCount || !toCount)
        return;
    pugi::xml_node channelsInput = Child(node, "channels");
    const std::string channels = channelsInput ? Get(channelsInput, "value") : std::string();
    auto channel = [&](int i) {
        // A position past the end of the channel string gives a null character, which is neither a
        // letter nor a constant digit and so takes the fallback in each branch.
        return i < static_cast<int>(channels.size()) ? channels[static_cast<std::size_t>(i)] : '\0';
    };
    if (in && Has(in, "value") &&
        (Has(in, "nodename") || Has(in, "nodegraph") || Has(in, "interfacename")))
        in.remove_attribute("value");
    // The result is known without evaluating anything when there is no input, when the input is a
    // literal, or when every channel asked for is the digit 0 or 1. In the remaining branches `in`
    // therefore exists.
    bool constant = !in || Has(in, "value");
    if (!constant) {
        constant = true;
        for (int i = 0; i < toCount; ++i)
            constant = constant && IsConstantChannel(channel(i));
    }
    auto renamed = [&](const std::string& category, const std::string& nodedef) {
        node.set_name(category.c_str());
        // A nodedef attribute names the swizzle's definition, which no longer fits the renamed
        // node. Nodes without the attribute do not gain one.
        if (Has(node, "nodedef"))
            Set(node, "nodedef", nodedef);
    };
    pugi::xml_node graph = node.parent();
    if (constant) {
        renamed("constant", "ND_constant_" + to);
        std::vector<std::string> tokens, picked;
        VelMtlxSplitNumbers(in ? Get(in, "value") : "0", tokens);
        // Also covers a connected `in` whose channels are all digits: it has no value text to
        // split.
        if (tokens.empty())
            tokens.push_back("0");
        // From "0.1, 0.2, 0.3" the channels "b1r" pick "0.3, 1, 0.1". A letter beyond the numbers
        // given, or a missing channel, takes the first number.
        for (int i = 0; i < toCount; ++i) {
            const int index = ChannelIndex(channel(i));
            if (index >= 0 && index < static_cast<int>(tokens.size()))
                picked.push_back(tokens[static_cast<std::size_t>(index)]);
            else if (IsConstantChannel(channel(i)))
                picked.push_back(std::string(1, channel(i)));
            else
                picked.push_back(tokens.front());
        }
        std::string value;
        for (const std::string& token : picked)
            value += (value.empty() ? "" : ", ") + token;
        Set(Add(node, "input", "value", to), "value", value);
        if (in)
            VelMtlxRemoveElement(in);
    } else if (toCount == 1) {
        renamed("extract", "ND_extract_" + from);
        // For "z" or "b" the index is 2. A channel that is no letter adds no index input, which
        // leaves the node at its default.
        if (ChannelIndex(channel(0)) >= 0)
            Set(Add(node, "input", "index", "integer"), "value",
                std::to_string(ChannelIndex(channel(0))));
    } else if (from != to &&
               ((channels == "rgb" && (fromCount == 3 || fromCount == 4)) ||
                (channels == "rgba" && fromCount == 4) ||
                (channels == "xyz" && (fromCount == 3 || fromCount == 4)) ||
                (channels == "xyzw" && fromCount == 4) ||
                ((channels == "rr" || channels == "rrr" || channels == "xx" || channels == "xxx") &&
                 fromCount == 1))) {
        // Reached only when the type changes while the channels are the leading ones in order, or
        // one float repeated. A reordering such as "bgr", or a swizzle to the same type, needs the
        // combine below.
        renamed("convert", "ND_convert_" + from + "_" + to);
    } else {
        const std::string combine = "combine" + std::to_string(toCount);
        pugi::xml_node separate;
        // For "bgr" on a color3 this puts a separate3 before the node, which becomes a combine3
        // with in1 reading outb, in2 outg and in3 outr. A float source has nothing to separate, so
        // its binding is copied to each combine input that is not a constant.
        if (fromCount > 1) {
            separate = InsertBefore(node, ("separate" + std::to_string(fromCount)).c_str(),
                                    FreeName(graph, "separate"), "multioutput");
            CopyBinding(in, Add(separate, "input", "in", from));
        }
        renamed(combine, "ND_" + combine + "_" + to);
        for (int i = 0; i < toCount; ++i) {
            pugi::xml_node input = Add(node, "input", "in" + std::to_string(i + 1), "float");
            if (IsConstantChannel(channel(i))) {
                Set(input, "value", std::string(1, channel(i)));
            } else if (!separate) {
                CopyBinding(in, input);
            } else {
                Set(input, "nodename", Get(separate, "name"));
                // The outputs of a separate node are "out" plus the channel letter. A channel that
                // is no letter reads the first output, whose name depends on whether the source is
                // a colour or a vector.
                Set(input, "output",
                    ChannelIndex(channel(i)) >= 0
                        ? std::string("out") + channel(i)
                        : (from.rfind("color", 0) == 0 ? "outr" : "outx"));
            }
        }
        VelMtlxRemoveElement(in);
    }
    if (channelsInput)
        VelMtlxRemoveElement(channelsInput);
}

// The nodes upstream of `node` in its graph, through nodename connections (each once).
std::vector<pugi::xml_node> Upstream(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> found, pending{node};
    // The starting node counts as seen, so it is not in its own result and a loop of connections
    // comes to an end.
    std::set<pugi::xml_node> seen{node};
    while (!pending.empty()) {
        const pugi::xml_node at = pending.back();
        pending.pop_back();
        for (pugi::xml_node input : at.children("input"))
            if (pugi::xml_node fed = Has(input, "nodename")
                                         ? Child(node.parent(), Get(input, "nodename"))
                                         : pugi::xml_node())
                if (seen.insert(fed).second) {
                    found.push_back(fed);
                    pending.push_back(fed);
                }
    }
    return found;
}

// A layer of a thin film over a BSDF becomes thin-film inputs of the BSDFs below that take them
// (reflecting ones); what the layer fed is fed by its base, and the layer and film go.
void ThinFilmLayer(pugi::xml_node layer, std::vector<pugi::xml_node>& unused) {
    pugi::xml_node graph = layer.parent();
    pugi::xml_node topInput = Child(layer, "top"), baseInput = Child(layer, "base");
    const pugi::xml_node top = topInput && Has(topInput, "nodename")
                                   ? Child(graph, Get(topInput, "nodename"))
                                   : pugi::xml_node();
    const pugi::xml_node base = baseInput && Has(baseInput, "nodename")
                                    ? Child(graph, Get(baseInput, "nodename"))
                                    : pugi::xml_node();
    if (!top || !base || !Is(top, "thin_film_bsdf"))
        return;
    // The walk starts at the layer, so it reaches BSDFs at any depth below, through further layers
    // or mixes, and not just the direct base.
    for (pugi::xml_node upstream : Upstream(layer)) {
        const std::string category = upstream.name();
        if (category != "dielectric_bsdf" && category != "conductor_bsdf" &&
            category != "generalized_schlick_bsdf")
            continue;
        const pugi::xml_node mode = Child(upstream, "scatter_mode");
        // A node that only transmits has no reflection for the film to colour.
        if (mode && Get(mode, "value") == "T")
            continue;
        CopyInput(top, "thickness", upstream, "thinfilm_thickness");
        CopyInput(top, "ior", upstream, "thinfilm_ior");
    }
    for (pugi::xml_node port : Downstream(graph, Get(layer, "name")))
        Set(port, "nodename", Get(base, "name"));
    // Only noted here. From138 is still going through a list that holds these handles, so it
    // removes them once its loop is over.
    unused.push_back(layer);
    unused.push_back(top);
}

void From138(pugi::xml_node root) {
    // Must come before the node list is taken: the swizzles it inserts are then in the list and
    // get replaced by the loop below in the same run.
    ChannelsToSwizzles(root);
    std::vector<pugi::xml_node> nodes = Nodes(root), unused;
    std::set<pugi::xml_node> isNode(nodes.begin(), nodes.end());
    // One binding per input: a connected input's value goes.
    for (pugi::xml_node element : Elements(root))
        if (Is(element, "input") && isNode.count(element.parent()) && Has(element, "value") &&
            (Has(element, "nodename") || Has(element, "nodegraph") ||
             Has(element, "interfacename") || Has(element, "output")))
            element.remove_attribute("value");
    // Nodes added inside this loop are already in 1.39 form and, as the list is fixed, are not
    // visited.
    for (pugi::xml_node node : nodes) {
        const std::string category = node.name();
        if (category == "swizzle") {
            ReplaceSwizzle(node);
        } else if (category == "layer") {
            ThinFilmLayer(node, unused);
        } else if (category == "subsurface_bsdf") {
            pugi::xml_node radius = Child(node, "radius");
            if (radius && Get(radius, "type") == "vector3") {
                const std::string name = FreeName(node.parent(), "convert");
                pugi::xml_node convert = Add(node.parent(), "convert", name, "color3");
                // Copied while the radius is still a vector3, since CopyInput takes the type of
                // the new input from it. Only afterwards is the radius emptied, connected to the
                // convert node and made a color3.
                CopyInput(node, "radius", convert, "in");
                for (const char* attribute :
                     {"value", "nodename", "nodegraph", "output", "interfacename"})
                    radius.remove_attribute(attribute);
                Set(radius, "nodename", name);
                Set(radius, "type", "color3");
            }
        } else if (category == "atan2") {
            RenameInput(node, "in1", "iny");
            RenameInput(node, "in2", "inx");
        } else if (category == "switch") {
            pugi::xml_node which = Child(node, "which");
            // A literal index of 5 or more is set back to 0, written to suit its type: "7" in a
            // float input becomes "0.0" and in an integer input "0". A connected index is not
            // touched.
            if (which && Has(which, "value") && std::atof(Get(which, "value").c_str()) >= 5)
                Set(which, "value", Get(which, "type") == "integer" ? "0" : "0.0");
        } else if (category == "normalmap") {
            pugi::xml_node space = Child(node, "space");
            if (space && Get(space, "value") == "object") {
                // An object-space normal map is the normalised 2 * in - 1.
                pugi::xml_node graph = node.parent();
                const std::string multiply = FreeName(graph, "multiply");
                // Maps the stored range 0 to 1 onto -1 to 1: a component of 0.5 gives 2 * 0.5 - 1
                // = 0, and 1 gives 1. The original node becomes the final normalize and keeps its
                // name, so whatever read the normal map needs no change.
                pugi::xml_node scaled = Add(graph, "multiply", multiply, "vector3");
                MoveInput(node, "in", scaled, "in1");
                Set(Add(scaled, "input", "in2", "float"), "value", "2");
                const std::string subtract = FreeName(graph, "subtract");
                pugi::xml_node shifted = Add(graph, "subtract", subtract, "vector3");
                Set(Add(shifted, "input", "in1", "vector3"), "nodename", multiply);
                Set(Add(shifted, "input", "in2", "float"), "value", "1");
                node.set_name("normalize");
                // The `in` binding has already moved to the multiply node, so every input left can
                // go. They are listed first because removing them changes the children being
                // walked.
                std::vector<pugi::xml_node> inputs(node.children("input").begin(),
                                                   node.children("input").end());
                for (pugi::xml_node input : inputs)
                    VelMtlxRemoveElement(input);
                Set(Add(node, "input", "in", "vector3"), "nodename", subtract);
                if (Has(node, "nodedef"))
                    Set(node, "nodedef", "ND_normalize_vector3");
                continue;
            }
            if (space)
                VelMtlxRemoveElement(space);
            // Given a normal or a tangent, the bitangent is normalize(cross(N, T)).
            if ((Child(node, "normal") || Child(node, "tangent")) && !Child(node, "bitangent")) {
                pugi::xml_node graph = node.parent();
                const std::string cross = FreeName(graph, "normalmap_cross");
                pugi::xml_node product = Add(graph, "crossproduct", cross, "vector3");
                // CopyInput adds nothing for an input the node lacks, so when only one of normal
                // and tangent is given, the other is left to the default of the cross product.
                CopyInput(node, "normal", product, "in1");
                CopyInput(node, "tangent", product, "in2");
                const std::string normal = FreeName(graph, "normalmap_cross_norm");
                // The node reads the normalised product, not the raw one, which is shorter than
                // unit length whenever the two vectors are not perpendicular.
                Set(Add(Add(graph, "normalize", normal, "vector3"), "input", "in", "vector3"),
                    "nodename", cross);
                Set(Add(node, "input", "bitangent", "vector3"), "nodename", normal);
            }
            if (Get(node, "nodedef") == "ND_normalmap")
                Set(node, "nodedef", "ND_normalmap_float");
        }
    }
    for (pugi::xml_node node : unused)
        VelMtlxRemoveElement(node);
}

} // namespace

bool VelMtlxUpgrade(pugi::xml_node root, const VelMtlxText& text, const VelMtlxLibrary& library,
                    std::string& from, std::string& message) {
    from.clear();
    // A document that states no version is left as it is and counts as success, with `from` empty.
    // An empty `from` tells the caller that nothing was upgraded.
    if (!Has(root, "version"))
        return true;
    const std::string version = Get(root, "version");
    int major = 0, minor = 0;
    char rest = 0;
    // Exactly two fields must match. In "1.38" nothing is left for the third; "1.38.1" fills it
    // with the second point and is turned down, and "1" fills only one.
    if (std::sscanf(version.c_str(), "%d.%d%c", &major, &minor, &rest) != 2 || major < 0 ||
        minor < 0) {
        message = text.Place(root) + ": the version '" + version +
                  "' is no MaterialX version (major.minor)";
        return false;
    }
    // Documents of 1.39 and later, a major version 2 included, pass through unchanged.
    if (major > 1 || (major == 1 && minor >= 39))
        return true;
    if (major < 1 || minor < 36) {
        message = text.Place(root) + ": MaterialX " + version +
                  " is older than 1.36, the oldest version this editor upgrades";
        return false;
    }
    // Checked before the first step so that a failure leaves the tree untouched. Materials turns
    // the `node` attribute into an element name, and 1.38 documents do not go through that step.
    if (minor <= 37)
        for (pugi::xml_node material : root.children("material"))
            for (pugi::xml_node shaderRef : material.children("shaderref"))
                if (Get(shaderRef, "node").empty()) {
                    message = text.Place(shaderRef) + ": shaderref '" + Get(shaderRef, "name") +
                              "' names no node category (node=), which its shader node needs";
                    return false;
                }
    // The tests fall through on purpose: a 1.36 document takes all three steps, a 1.37 one the
    // last two and a 1.38 one only From138.
    if (minor <= 36)
        From136(root);
    if (minor <= 37)
        From137(root, library);
    From138(root);
    Set(root, "version", VelMtlxVersion);
    from = version;
    return true;
}
