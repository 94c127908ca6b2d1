/*
 * Turns a MaterialX file into the materials, shaders and connections of a scene, and writes edits
 * back into the same XML tree, so that what the scene cannot hold stays in the file. Load and
 * FromText parse the text, upgrade it, gather definitions and includes, and then Build makes the
 * scene objects, with BuildInterfaces adding the nodegraph interfaces. Each input remembers the
 * state the tree already expresses; Write compares the scene with it, changes the tree where they
 * differ and returns the text. Save loads that text on trial before the file is replaced.
 */
#include "app/materialx/VelMtlxDocument.h"

#include "app/materialx/VelMtlxUpgrade.h"
#include "app/script/VelRmaText.h"

#include "app/scene/VelRmaSceneFile.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

// Elements that are no nodes: kept as they are.
const char* const Kept[] = {"nodedef",
                            "implementation",
                            "typedef",
                            "unittypedef",
                            "unitdef",
                            "targetdef",
                            "look",
                            "lookgroup",
                            "collection",
                            "geominfo",
                            "geompropdef",
                            "propertyset",
                            "propertysetassign",
                            "variantset",
                            "variantassign",
                            "backdrop",
                            "token",
                            "input",
                            "output",
                            "materialassign",
                            "visibility",
                            "attributedef",
                            "member",
                            "variant"};

// Tells the elements that stand beside nodes from the nodes. "input" has to be in the list: an
// interface input of a nodegraph carries a type just as a node does, and without the entry Build
// would look for a definition of category "input".
bool IsKept(const std::string& name) {
    for (const char* kept : Kept)
        if (name == kept)
            return true;
    return false;
}

// Reads through VelMtlxValue, as SetAttribute writes through VelMtlxEscaped, so the rest of the
// code compares and stores plain values. Callers take an empty result for an attribute that is
// missing.
std::string Attribute(const pugi::xml_node& node, const char* name) {
    return VelMtlxValue(node.attribute(name));
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The node is a handle, so passing it by value still changes the tree. An attribute that exists
// keeps its place in the element; a new one goes after the others.
void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(VelMtlxEscaped(value).c_str());
}

// Adds an element as the last element child of `parent`, laid out as its siblings are.
pugi::xml_node AppendElement(pugi::xml_node parent, const char* name, const std::string& step) {
    return VelMtlxAppendElement(parent, name, step);
}

// Removes `element` (with the white space that starts its line) when it holds nothing but its
// name and type; true when it did.
bool RemoveIfBare(pugi::xml_node element) {
    // Each test comes before the removal, so a false answer leaves the element as it was. An input
    // that also carries a colour space, for instance, stays.
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string name = attribute.name();
        if (name != "name" && name != "type")
            return false;
    }
    if (element.first_child())
        return false;
    VelMtlxRemoveElement(element);
    return true;
}

} // namespace

// One input of a node as both sides hold it: the parameter in the scene and the element in the
// tree. Loaded and LoadedConnection are the state the tree already expresses. Write finds edits by
// comparing the parameter with them, so they must be brought up to date whenever the tree is.
struct VelMtlxDocument::Input {
    const VelMtlxInput* Def = nullptr;
    VelRmaParameterObject* Parameter = nullptr;
    // Null while the document does not mention the input; Write appends the element at the first
    // change.
    pugi::xml_node Element;
    VelRmaParameterValue Loaded;
    VelRmaShaderObject* LoadedConnection = nullptr;
    // Bound to an input of its nodegraph's interface (interfacename): the document keeps it.
    bool Bound = false;
};

// Ties an element of the tree to its definition and to the shader made for it. A nodegraph's
// interface is held as a node too, with the nodegraph as Element and an empty Graph. Nodes are
// owned through unique_ptr, so the plain pointers in ByShader, in the lookup maps and in the list
// of changes stay good while Nodes grows.
struct VelMtlxDocument::Node {
    pugi::xml_node Element;
    std::string Name;
    // The nodegraph the node is in; empty at the top level.
    std::string Graph;
    // The output its connections name, for a node made as one output of a definition of
    // several (VelMtlxLibrary::OutputShaderTypes); empty: the node's only output.
    std::string Output;
    const VelMtlxDefinition* Def = nullptr;
    VelRmaShaderObject* Shader = nullptr;
    std::vector<Input> Inputs;

    // Serves as the lookup key and as the shader's name. Node "mix1" of nodegraph "NG" gives
    // "NG/mix1", at the top level just "mix1", so equal names in different graphs do not collide.
    std::string Path() const { return Graph.empty() ? Name : Graph + "/" + Name; }
    // The result points into Inputs and is good until that vector grows; null when the node has no
    // such input. Def has to be set in each entry before it is added, as it is read here without a
    // test.
    Input* FindInput(const std::string& name) {
        for (Input& input : Inputs)
            if (input.Def->Name == name)
                return &input;
        return nullptr;
    }
};

// The inner inputs bound to each interface input (interfacename) take its value whenever it
// changes: an edit, an undo, a redo. Either the document or the scene may go first.
class VelMtlxDocument::Bindings final : public VelRmaChangeListener {
public:
    explicit Bindings(VelRmaChangeHistory& history) : History(&history) {
        history.AddListener(this);
    }
    ~Bindings() override {
        // Null once the history has been destroyed; there is then no list left to be removed from.
        if (History)
            History->RemoveListener(this);
    }
    void OnModelChanged(const VelRmaChange& change, ChangeCause) override {
        if (change.Kind != VelRmaChange::Value)
            return;
        // Should setting an inner parameter report a change of its own, the chain ends there: the
        // keys of Inner are parameters of interfaces, the mapped ones belong to nodes inside a
        // graph, so an inner parameter is not found as a key.
        const auto bound = Inner.equal_range(change.Parameter);
        for (auto it = bound.first; it != bound.second; ++it)
            it->second->SetStoredValue(change.Parameter->GetStoredValue());
    }
    void OnHistoryDestroyed() override { History = nullptr; }

    // From the interface's parameter to the inner one. A multimap, since one interface input may
    // be named by several inner inputs.
    std::multimap<const VelRmaParameterObject*, VelRmaParameterObject*> Inner;

private:
    VelRmaChangeHistory* History;
};

// Defined here, where Node, Input and Bindings are complete types, so that their owning pointers
// can be destroyed.
VelMtlxDocument::~VelMtlxDocument() = default;

// Reads the file and leaves the rest to FromText, which Save also uses for text that is not on
// disk yet. On failure the result is null and the caller's scene is not replaced.
std::unique_ptr<VelMtlxDocument> VelMtlxDocument::Load(const std::string& path,
                                                       const VelMtlxLibrary& library,
                                                       std::unique_ptr<VelRmaScene>& scene,
                                                       std::string& message) {
    VelMtlxText text;
    if (!VelMtlxReadFile(path, text, message)) {
        message = VelRmaShownText(message);
        return nullptr;
    }
    return FromText(std::move(text), library, scene, message);
}

std::unique_ptr<VelMtlxDocument> VelMtlxDocument::FromText(VelMtlxText text,
                                                           const VelMtlxLibrary& library,
                                                           std::unique_ptr<VelRmaScene>& scene,
                                                           std::string& message) {
    // Copied before the text is moved away, as the path is still needed for the list of seen files
    // and for the out of memory message.
    const std::string path = text.Path;
    std::unique_ptr<VelMtlxDocument> document(new VelMtlxDocument);
    // Held as a plain pointer and used again by Definition and by each save, so the library has to
    // outlive the document.
    document->Library = &library;
    document->Text = std::move(text);
    std::set<std::string> seen;
    std::error_code error;
    // The document counts as seen from the start, so an include that leads back to it is skipped
    // and is not read as a second copy.
    seen.insert(std::filesystem::weakly_canonical(path, error).string());
    // The order matters, and the first step that fails ends the chain with its message. The
    // upgrade runs before definitions are gathered, so they are taken from the upgraded tree.
    // ReadIncludes does the same for each included file, and Build needs the definitions of them
    // all.
    if (!VelMtlxParse(document->Text, document->Xml, message) ||
        !VelMtlxUpgrade(document->Xml.document_element(), document->Text, library,
                        document->UpgradedFrom, message) ||
        !document->Own.AddDefinitions(document->Xml.document_element(), document->Text, message,
                                      &library) ||
        !document->ReadIncludes(document->Xml.document_element(), document->Text, seen, message) ||
        // After every nodedef, so that no interface takes a definition's name.
        !document->Own.AddGraphInterfaces(document->Xml.document_element(), document->Text, message,
                                          &library)) {
        // Messages quote the document's names and values: one line, whatever they hold.
        message = VelRmaShownText(message);
        return nullptr;
    }
    // Built apart from the caller's scene. Build may fail half way, with some shaders already
    // made, and this partial scene is then dropped while the caller keeps the one it had.
    auto made = std::make_unique<VelRmaScene>();
    try {
        if (!document->Build(*made, message)) {
            message = VelRmaShownText(message);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        message = path + ": cannot be loaded: out of memory";
        return nullptr;
    }
    // The last step, reached when nothing can fail any more. The document keeps a plain pointer to
    // this scene and reads it when it is written, so a save needs the scene still alive.
    scene = std::move(made);
    return document;
}

bool VelMtlxDocument::ReadIncludes(const pugi::xml_node& root, const VelMtlxText& text,
                                   std::set<std::string>& seen, std::string& message) {
    // Depth first, as the documents are nested, with a stack of its own: a chain of includes
    // as long as the files allow needs no more of the thread's stack than one.
    struct Frame {
        pugi::xml_node Next;
        const VelMtlxText* Text;
    };
    // A frame holds the next include element still to be read and the text it came from, which
    // gives the folder for relative paths. A null element means that the document has no more
    // includes, and its frame is dropped.
    std::vector<Frame> stack{{root.child("xi:include"), &text}};
    while (!stack.empty()) {
        const pugi::xml_node element = stack.back().Next;
        const VelMtlxText& from = *stack.back().Text;
        if (!element) {
            stack.pop_back();
            continue;
        }
        // Moved on before the included document is pushed: the push may relocate the frames, and
        // on return the loop must continue with the following element.
        stack.back().Next = element.next_sibling("xi:include");
        const std::string href = Attribute(element, "href");
        // Relative to the document that holds the include, not to the first one: "sub/b.mtlx"
        // naming "c.mtlx" means "sub/c.mtlx". An absolute href replaces the folder, as the path
        // operator does.
        const std::filesystem::path path =
            std::filesystem::path(from.Path).parent_path() / std::filesystem::path(href);
        std::error_code error;
        // A document included twice (or including itself) is read once.
        if (!seen.insert(std::filesystem::weakly_canonical(path, error).string()).second)
            continue;
        auto included = std::make_unique<Included>();
        std::string why;
        std::string upgraded; // an included document is not written: nothing to tell
        if (href.empty() || !VelMtlxReadFile(path.string(), included->Text, why) ||
            !VelMtlxParse(included->Text, included->Xml, why) ||
            !VelMtlxUpgrade(included->Xml.document_element(), included->Text, *Library, upgraded,
                            why)) {
            message = Where(element) + ": the included document " + Quoted(href) +
                      " cannot be loaded: " + (href.empty() ? std::string("no href") : why);
            return false;
        }
        // The pointer is taken before ownership moves into Includes. It stays valid as that vector
        // grows, since the entries are allocated one by one; the frame pushed below relies on that
        // for its text.
        Included* kept = included.get();
        Includes.push_back(std::move(included));
        if (!Own.AddDefinitions(kept->Xml.document_element(), kept->Text, message, Library))
            return false;
        stack.push_back({kept->Xml.document_element().child("xi:include"), &kept->Text});
    }
    // A second pass over the includes, because a file read later may still bring a nodedef whose
    // name an earlier graph would otherwise have taken.
    for (const auto& included : Includes)
        if (!Own.AddGraphInterfaces(included->Xml.document_element(), included->Text, message,
                                    Library))
            return false;
    return true;
}

std::string VelMtlxDocument::Where(const pugi::xml_node& node) const {
    // A node is matched to its file by the root of its tree, so the place in a message names the
    // included file and not the one that includes it. What belongs to no include is taken as the
    // document's own.
    for (const auto& included : Includes)
        if (node.root() == included->Xml)
            return included->Text.Place(node);
    return Text.Place(node);
}

// Included files are not written back. Their materials and shaders are made read-only on this
// answer, and Write passes over their nodes.
bool VelMtlxDocument::IsIncluded(const pugi::xml_node& node) const {
    return node.root() != Xml;
}

// Gathers what the nodes say per definition and input, then adds it to a copy of the document's
// own catalogs. The result is cached on first success, so later edits do not show in it. When
// there is nothing to tell, the result is null and the next call looks again.
std::shared_ptr<const VelCatalogSource> VelMtlxDocument::Catalogs() const {
    if (Given)
        return Given;
    // What the document says of every node of a definition alike: a unit its definition leaves
    // open, the colour space of a colour or a file. Catalogs are the definitions', so what its
    // nodes say differently is not shown.
    struct Said {
        std::string Unit, Space;
        bool First = true, SameUnit = true, SameSpace = true;
    };
    std::map<std::pair<const VelMtlxDefinition*, const VelMtlxInput*>, Said> said;
    for (const auto& node : Nodes) {
        for (const VelMtlxInput& def : node->Def->Inputs) {
            const Input* input = nullptr;
            for (const Input& own : node->Inputs)
                if (own.Def == &def)
                    input = &own;
            // Inputs whose type the model cannot hold have no entry in the node and are left out
            // here as well.
            if (!input)
                continue;
            // An input the document does not write takes the colour space in force at its node.
            const pugi::xml_node at = input->Element ? input->Element : node->Element;
            const std::string unit = input->Element ? Attribute(input->Element, "unit") : "";
            const std::string space = VelMtlxColorSpace(at);
            Said& entry = said[{node->Def, &def}];
            // Compared with the node before, so the entry must be overwritten after both tests.
            // Once false, the flag stays false: units "m", "cm", "cm" end as not the same,
            // although the last two agree. An input without a unit counts as the empty unit, so it
            // disagrees with "m".
            entry.SameUnit = entry.First || (entry.SameUnit && entry.Unit == unit);
            entry.SameSpace = entry.First || (entry.SameSpace && entry.Space == space);
            entry.Unit = unit;
            entry.Space = space;
            entry.First = false;
        }
    }
    // A copy, so that the entries added below do not reach the catalogs that Own gives out.
    auto source = Own.Definitions().empty() ? std::make_shared<VelCatalogSource>()
                                            : std::make_shared<VelCatalogSource>(*Own.Catalogs());
    bool any = !Own.Definitions().empty();
    for (const auto& [key, entry] : said) {
        const auto& [definition, input] = key;
        const std::string& type = input->Type.Name;
        const char* display = VelMtlxUnitOf(entry.Unit).Display;
        // Shown when the nodes agree, the definition names no unit itself, the unit has a display
        // form and the input is a float.
        if (entry.SameUnit && input->Unit.empty() && display && type == "float") {
            source->Catalog(definition->CatalogName()).Resources[input->Name + ".Unit"] = display;
            any = true;
        }
        // The colour space is added to the definition's own description where there is one: "Base
        // tint" becomes "Base tint (colour space: NAME)".
        if (entry.SameSpace && !entry.Space.empty() &&
            (type == "color3" || type == "color4" || type == "filename")) {
            source->Catalog(definition->CatalogName()).Messages[input->Name + ".Description"] =
                input->Doc.empty() ? "Colour space: " + entry.Space
                                   : input->Doc + " (colour space: " + entry.Space + ")";
            any = true;
        }
    }
    if (any)
        Given = source;
    return Given;
}

const VelMtlxDefinition* VelMtlxDocument::Definition(const std::string& name) const {
    // The document's own definition wins over one of the same name in the library.
    if (const VelMtlxDefinition* own = Own.Find(name))
        return own;
    return Library->Find(name);
}

// Works in passes, since elements may refer to others further down or in another file: collect
// elements, find definitions, make materials, make shaders with their values, connect them, add
// interfaces, and last record the loaded state. On false the scene is left partly built, and the
// caller has to drop it.
bool VelMtlxDocument::Build(VelRmaScene& scene, std::string& message) {
    Scene = &scene;
    // The types have to be in the scene's library before shaders are made, as AddShaderOfType is
    // given a definition's name.
    Library->AddShaderTypes(scene.GetShaderTypeLibrary());
    Own.AddShaderTypes(scene.GetShaderTypeLibrary());
    Document = scene.AddDocument(VelString(std::filesystem::path(Text.Path).stem().string()));

    struct Pending {
        pugi::xml_node Element;
        std::string Graph;
    };
    std::vector<Pending> candidates;
    std::vector<pugi::xml_node> materials;
    // Nodegraph outputs, "graph/output", and what they give: the path of a node and its output.
    std::map<std::string, std::pair<std::string, std::string>> graphOutputs;
    // The outputs of each nodegraph, by name; "nodegraph=" alone names its only output.
    std::map<std::string, std::vector<std::string>> graphOutputNames;
    // Gives the key into graphOutputs. With a single output "result" in "NG", an empty output name
    // gives "NG/result"; with none or several it gives "NG/out". It reads the names gathered
    // below, so it may be called only once the loop over the roots is done.
    auto graphOutput = [&](const std::string& graph, const std::string& output) {
        if (!output.empty())
            return graph + "/" + output;
        auto names = graphOutputNames.find(graph);
        return graph + "/" +
               (names != graphOutputNames.end() && names->second.size() == 1 ? names->second[0]
                                                                             : "out");
    };
    // The document, then what it includes, as one.
    std::vector<pugi::xml_node> roots{Xml.document_element()};
    for (const auto& included : Includes)
        roots.push_back(included->Xml.document_element());
    for (const pugi::xml_node& root : roots)
        for (pugi::xml_node element : root.children()) {
            if (element.type() != pugi::node_element)
                continue;
            const std::string kind = element.name();
            if (kind == "nodegraph") {
                const std::string graph = Attribute(element, "name");
                // An output "result" of "NG" with nodename "mix1" is recorded as "NG/result"
                // giving "NG/mix1". One that names no node is recorded with an empty path, so that
                // a reference to it is told apart from one to an output that does not exist.
                for (pugi::xml_node child : element.children()) {
                    if (child.type() != pugi::node_element)
                        continue;
                    const std::string childKind = child.name();
                    if (childKind == "output")
                        graphOutputNames[graph].push_back(Attribute(child, "name"));
                    // An output fed otherwise (interfacename, a nested graph) gives no node.
                    if (childKind == "output")
                        graphOutputs[graph + "/" + Attribute(child, "name")] = {
                            child.attribute("nodename").empty()
                                ? std::string()
                                : graph + "/" + Attribute(child, "nodename"),
                            Attribute(child, "output")};
                    else if (!IsKept(childKind) && !child.attribute("type").empty())
                        candidates.push_back({child, graph});
                }
                continue;
            }
            // An element without a type is not taken for a node. It makes no shader and stays in
            // the tree as it is.
            if (IsKept(kind) || element.attribute("type").empty())
                continue;
            // Materials are set aside because they become scene materials, not shaders, and have
            // to exist before the shaders their containers will own.
            if (Attribute(element, "type") == "material")
                materials.push_back(element);
            else
                candidates.push_back({element, std::string()});
        }

    // Definitions first: a node no library defines stops everything (inside a nodegraph it is
    // only kept).
    std::map<std::string, Node*> byPath;
    for (const Pending& pending : candidates) {
        auto node = std::make_unique<Node>();
        node->Element = pending.Element;
        node->Name = Attribute(pending.Element, "name");
        node->Graph = pending.Graph;
        if (node->Name.empty()) {
            message =
                Where(pending.Element) + ": a node <" + pending.Element.name() + "> needs 'name'";
            return false;
        }
        std::vector<std::pair<std::string, std::string>> inputs;
        // The names and types of the inputs written on the node go into the search, so definitions
        // of one category can be told apart by them.
        for (pugi::xml_node input : pending.Element.children("input"))
            inputs.emplace_back(Attribute(input, "name"), Attribute(input, "type"));
        const std::string category = pending.Element.name();
        const std::string type = Attribute(pending.Element, "type");
        const std::string nodedef = Attribute(pending.Element, "nodedef");
        const std::string version = Attribute(pending.Element, "version");
        // In a document of a namespace, its own names come first ("ns:x" for "x").
        const std::string space =
            Attribute(pending.Element.root().first_element_by_path("materialx"), "namespace");
        // The document's own definitions are tried before the library's.
        auto find = [&](const std::string& category, const std::string& nodedef) {
            const VelMtlxDefinition* found =
                Own.FindForNode(category, type, nodedef, version, inputs);
            return found ? found : Library->FindForNode(category, type, nodedef, version, inputs);
        };
        // In namespace "acme", category "wood" is tried as "acme:wood" first, and the plain name
        // is tried below if that finds nothing. A nodedef that is empty or already has a prefix is
        // passed on unchanged.
        if (!space.empty() && category.find(':') == std::string::npos)
            node->Def = find(space + ":" + category,
                             nodedef.empty() || nodedef.find(':') != std::string::npos
                                 ? nodedef
                                 : space + ":" + nodedef);
        if (!node->Def)
            node->Def = find(category, nodedef);
        if (!node->Def) {
            // The element stays in the tree and is written back, but no Node is made. Inputs fed
            // by it are recognized later, through keptInGraphs.
            if (!pending.Graph.empty())
                continue;
            std::string why;
            if (!nodedef.empty())
                why = "its nodedef " + Quoted(nodedef) + " is in no library";
            else if (!Library->HasCategory(category) && !Own.HasCategory(category))
                why = "no library defines category " + Quoted(category);
            else
                why = "no definition of category " + Quoted(category) + " yields " + Quoted(type) +
                      " with the inputs it has";
            message = Where(pending.Element) + ": node " + Quoted(node->Name) + " (category " +
                      Quoted(category) + "): " + why;
            return false;
        }
        // The test is on the whole path, so a node "a" at the top level and a node "a" in a graph
        // may stand side by side. Included files share this one space of names with the document.
        if (byPath.count(node->Path())) {
            message =
                Where(pending.Element) + ": the name " + Quoted(node->Name) + " is used twice";
            return false;
        }
        // The plain pointer is stored before ownership moves; the node itself does not move with
        // it.
        byPath[node->Path()] = node.get();
        Nodes.push_back(std::move(node));
    }

    // Materials, and the container that owns each shader they name.
    std::map<std::string, std::vector<VelRmaMaterial*>> holders;
    for (pugi::xml_node element : materials) {
        const std::string name = Attribute(element, "name");
        VelRmaMaterial* material = Scene->AddMaterial(Document, VelString(name));
        if (!material) {
            message = Where(element) + ": the material cannot be made";
            return false;
        }
        if (IsIncluded(element))
            Scene->SetReadOnly(material, true);
        for (pugi::xml_node input : element.children("input")) {
            // Materials are top-level elements, so nodename is a path as it stands. Otherwise the
            // nodegraph output is followed to the node behind it.
            std::string target = Attribute(input, "nodename");
            if (target.empty() && !input.attribute("nodegraph").empty()) {
                const std::string output = Attribute(input, "output");
                auto found = graphOutputs.find(graphOutput(Attribute(input, "nodegraph"), output));
                if (found != graphOutputs.end())
                    target = found->second.first;
            }
            if (target.empty())
                continue;
            if (!byPath.count(target)) {
                message = Where(input) + ": input " + Quoted(Attribute(input, "name")) +
                          " of material " + Quoted(name) + " names node " + Quoted(target) +
                          ", which does not exist";
                return false;
            }
            // One shader can be named by several materials, or twice by the same one, so the list
            // keeps each mention in document order.
            holders[target].push_back(material);
        }
    }

    // Shaders and their values.
    struct Link {
        Node* Owner;
        std::size_t Input;
        pugi::xml_node Element;
        std::string Target;
        std::string Output;
    };
    std::vector<Link> links;
    for (const auto& node : Nodes) {
        auto held = holders.find(node->Path());
        // The first material that names the node gives the shader its container, and the further
        // ones have the same shader added to theirs below. A node named by no material is made
        // without a container.
        VelRmaModelObject* father = nullptr;
        if (held != holders.end())
            father = held->second.front()->GetContainerObject();
        // Named after its node: node names are unique already.
        const VelString shown(node->Path());
        node->Shader = Scene->AddShaderOfType(VelString(node->Def->Name), Document, father, &shown);
        if (!node->Shader) {
            message = Where(node->Element) + ": the shader of node " + Quoted(node->Name) +
                      " cannot be made";
            return false;
        }
        if (IsIncluded(node->Element))
            Scene->SetReadOnly(node->Shader, true);
        if (held != holders.end())
            for (std::size_t i = 1; i < held->second.size(); ++i)
                held->second[i]->GetContainerObject()->AddShader(node->Shader);
        ByShader[node->Shader] = node.get();
        // Filled completely before links are collected, because a link refers to its input by
        // position in this vector.
        for (const VelMtlxInput& def : node->Def->Inputs) {
            if (def.ModelType().empty())
                continue;
            Input input;
            input.Def = &def;
            input.Parameter = node->Shader->FindParameter(VelString(def.Name));
            node->Inputs.push_back(input);
        }
        const std::string what = "node " + Quoted(node->Path());
        for (pugi::xml_node element : node->Element.children("input")) {
            const std::string name = Attribute(element, "name");
            const VelMtlxInput* def = node->Def->FindInput(name);
            if (!def) {
                // A name the definition does not know ends the load, while a known input whose
                // type has no editor is just passed over below.
                message = Where(element) + ": " + Quoted(name) + " is no input of nodedef " +
                          Quoted(node->Def->Name) + " (" + what + ")";
                return false;
            }
            Input* input = node->FindInput(name);
            if (!input)
                continue; // a type with no editor: kept as it is
            input->Element = element;
            // Without a value in the document the parameter keeps what the new shader gave it, and
            // that is what gets recorded as loaded.
            if (!element.attribute("value").empty()) {
                VelRmaParameterValue value;
                std::string why;
                // A file name is the file it names: tokens and the file prefix resolved (the
                // document keeps them).
                const std::string text =
                    def->Type.Name == "filename"
                        ? VelMtlxResolvedFile(element, Attribute(element, "value"))
                        : Attribute(element, "value");
                if (!def->ToModel(text, Attribute(element, "unit"), value, why)) {
                    message = Where(element) + ": the value " +
                              Quoted(Attribute(element, "value")) + " of input " + Quoted(name) +
                              " of " + what + " " + why;
                    return false;
                }
                input->Parameter->SetStoredValue(value);
            }
            std::string target, output = Attribute(element, "output");
            // Inside a graph, nodename means a node of the same graph: "mix1" there becomes
            // "NG/mix1". It is looked at before nodegraph, which goes through the recorded output
            // and takes over both the node and the output that it names.
            if (!element.attribute("nodename").empty()) {
                target = node->Graph.empty() ? Attribute(element, "nodename")
                                             : node->Graph + "/" + Attribute(element, "nodename");
            } else if (!element.attribute("nodegraph").empty()) {
                const std::string key = graphOutput(Attribute(element, "nodegraph"), output);
                auto found = graphOutputs.find(key);
                if (found == graphOutputs.end()) {
                    message = Where(element) + ": input " + Quoted(name) + " of " + what +
                              " names output " + Quoted(key) + ", which does not exist";
                    return false;
                }
                target = found->second.first;
                output = found->second.second;
                if (target.empty())
                    continue; // fed by what the model cannot hold: left to the document
            }
            if (!target.empty())
                links.push_back({node.get(), static_cast<std::size_t>(input - node->Inputs.data()),
                                 element, target, output});
        }
    }

    // Connections, in document order.
    std::set<std::string> keptInGraphs;
    // Connecting waits until this loop because an input may name a node that comes later in the
    // document, whose shader did not exist yet in the loop above.
    for (const Link& link : links) {
        Input& input = link.Owner->Inputs[link.Input];
        const std::string what =
            "input " + Quoted(input.Def->Name) + " of node " + Quoted(link.Owner->Path());
        auto found = byPath.find(link.Target);
        if (found == byPath.end()) {
            // Filled at the first target that is not found, as documents without such a link do
            // not need it. It holds the graph nodes that have a Node too, which does no harm:
            // those were already found in byPath.
            if (keptInGraphs.empty())
                for (const Pending& pending : candidates)
                    if (!pending.Graph.empty())
                        keptInGraphs.insert(pending.Graph + "/" +
                                            Attribute(pending.Element, "name"));
            if (keptInGraphs.count(link.Target))
                continue; // fed by a node the model cannot hold: left to the document
            message = Where(link.Element) + ": " + what + " is connected to node " +
                      Quoted(link.Target) + ", which does not exist";
            return false;
        }
        Node* target = found->second;
        // Empty when the node's definition has no output that answers to the name, which is
        // refused together with types that do not fit.
        const std::string output = target->Def->OutputFeeding(link.Output);
        // A uniform input is offered nothing; one the document connects is loaded as it is.
        const std::string feeds = input.Def->FedType();
        if (output.empty() || !VelRmaShaderTypeLibrary::CanFeed(output, feeds)) {
            message =
                Where(link.Element) + ": node " + Quoted(target->Path()) + " yields " +
                (link.Output.empty() ? target->Def->OutputType : "output " + Quoted(link.Output)) +
                ", which cannot feed " + what + " (" + input.Def->Type.Name + ")";
            return false;
        }
        // A cycle closes when the target leads back to the input's own node.
        std::vector<VelRmaShaderObject*> pending{target->Shader};
        std::set<VelRmaShaderObject*> visited;
        // Walks upstream from the target through the connections made so far. If B already feeds
        // A, linking A into B starts at A, comes to B, the owner, and is refused; a node linked to
        // itself is refused at the first step. The visited set keeps a shader shared by several
        // branches from being expanded again.
        while (!pending.empty()) {
            VelRmaShaderObject* shader = pending.back();
            pending.pop_back();
            if (shader == link.Owner->Shader) {
                message = Where(link.Element) + ": connecting " + what + " to node " +
                          Quoted(target->Path()) + " would form a cycle";
                return false;
            }
            if (visited.insert(shader).second)
                for (VelRmaParameterObject* parameter : shader->GetParameterObjects())
                    if (parameter->GetConnectedShaderObject())
                        pending.push_back(parameter->GetConnectedShaderObject());
        }
        Scene->Connect(input.Parameter, target->Shader);
    }

    // Comes after the connections, since it follows them from the materials to the graphs, and
    // before the loop below, since it adds nodes and sets values of bound inputs that must count
    // as loaded.
    if (!BuildInterfaces(message))
        return false;
    for (const auto& node : Nodes)
        for (Input& input : node->Inputs) {
            // From here on Write treats this as the unedited state. Taken earlier, it would miss
            // the interface values, and an untouched document would seem changed.
            input.Loaded = input.Parameter->GetStoredValue();
            input.LoadedConnection = input.Parameter->GetConnectedShaderObject();
        }
    return true;
}

// The separator pattern for values that had none of their own, taken from the document itself,
// such as "1, 0, 0" against "1,0,0". Included files are not searched, as the value is going into
// this one.
std::string VelMtlxDocument::ValueStyle() const {
    if (Style)
        return *Style;
    // Set to empty before the search, so a document without such a value is remembered too and not
    // searched again.
    Style = std::make_unique<std::string>();
    // Depth first, without recursion: the first value of two numbers or more.
    std::vector<pugi::xml_node> pending{Xml.document_element()};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (std::string(node.name()) == "input") {
            std::vector<std::string> numbers;
            const std::string value = Attribute(node, "value");
            float unused = 0;
            // Text that splits in two or more parts is not enough: the first part must also be a
            // number, so a list of words does not set the style.
            if (VelMtlxSplitNumbers(value, numbers) && numbers.size() > 1 &&
                VelMtlxParseNumber(numbers.front(), unused)) {
                *Style = value;
                break;
            }
        }
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element)
                children.push_back(child);
        // Pushed in reverse, so that the first child is popped first and the search follows
        // document order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return *Style;
}

// Counts up from 1 until a name is free: with "image1" present, category "image" gives "image2".
// The set is filled from the top-level names at the first call and keeps each name given out, so
// nodes made in the same save do not share one. Names inside graphs do not count, as new nodes go
// to the top level.
std::string VelMtlxDocument::UniqueName(const std::string& category,
                                        std::set<std::string>& taken) const {
    if (taken.empty()) {
        for (pugi::xml_node element : Xml.document_element().children())
            taken.insert(Attribute(element, "name"));
        for (const auto& included : Includes)
            for (pugi::xml_node element : included->Xml.document_element().children())
                taken.insert(Attribute(element, "name"));
    }
    for (int number = 1;; ++number) {
        const std::string name = category + std::to_string(number);
        if (taken.insert(name).second)
            return name;
    }
}

// Brings the tree up to date with the scene and gives its text. A false result leaves the tree
// untouched, and new nodes are then dropped, to be gathered again by the next call.
bool VelMtlxDocument::Write(std::string& text, std::string& message) {
    // First what must change, with every check; the document is touched only once all passed.
    std::vector<std::unique_ptr<Node>> fresh;
    std::map<const VelRmaShaderObject*, Node*> freshByShader;
    std::set<std::string> taken;
    // Shaders made in the document since it was read become nodes at the end.
    for (VelRmaShaderObject* shader : Scene->GetShaders(Document)) {
        // A shader made for a connection that failed or was taken back is no part of it.
        if (ByShader.count(shader) || Scene->IsDiscarded(shader))
            continue;
        // A type of one output of a definition of several gives that output to what it feeds.
        std::string output;
        const VelMtlxDefinition* def =
            Own.FindForShaderType(shader->GetLibraryType().Str(), output);
        if (!def || def->Graph) // a graph's interface is made by no dialog
            def = Library->FindForShaderType(shader->GetLibraryType().Str(), output);
        if (!def || def->Graph)
            continue; // not made from a definition: nothing to write it as
        auto node = std::make_unique<Node>();
        node->Def = def;
        node->Output = output;
        node->Shader = shader;
        node->Name = UniqueName(def->Node, taken);
        // The comparison state of a new node is the definition's default, not what the parameter
        // holds now. A node left at its defaults is therefore written as a bare element, and an
        // input set to 0.5 where the default is 1 gets its own line.
        for (const VelMtlxInput& input : def->Inputs) {
            Input made;
            made.Def = &input;
            made.Parameter =
                input.ModelType().empty() ? nullptr : shader->FindParameter(VelString(input.Name));
            if (!made.Parameter)
                continue;
            // An input is written when it differs from the definition's default.
            std::string ignored;
            if (input.HasValue)
                input.ToModel(input.Value, std::string(), made.Loaded, ignored);
            node->Inputs.push_back(made);
        }
        freshByShader[shader] = node.get();
        fresh.push_back(std::move(node));
    }

    struct Change {
        Node* Owner;
        Input* In;
        bool Connected;
        std::string Name, Graph, Output;
    };
    std::vector<Change> changes;
    const pugi::xml_node root = Xml.document_element();
    // Collects the differences of one node without changing anything, or fails with a message.
    // Bound inputs are passed over: their values come from the interface, whose own input is the
    // one written.
    auto check = [&](Node& node) {
        for (Input& input : node.Inputs) {
            if (input.Bound)
                continue;
            VelRmaShaderObject* connected = input.Parameter->GetConnectedShaderObject();
            const VelMtlxInput& def = *input.Def;
            const VelRmaParameterValue& value = input.Parameter->GetStoredValue();
            // A closure carries no value that could differ, and for an enum the integer is what
            // counts, so its other fields are not compared.
            const bool valueChanged =
                !def.Type.Closure &&
                !(def.IsEnum() ? value.Integer == input.Loaded.Integer
                               : VelMtlxSameValue(def.Type, value, input.Loaded));
            // While the connection stays the same, an edit of the hidden value below it is not
            // written. When an input is disconnected, its value is written even if it equals the
            // loaded one, because the element held a connection until now.
            if (connected == input.LoadedConnection && (connected || !valueChanged))
                continue;
            const std::string what =
                "input " + Quoted(def.Name) + " of node " + Quoted(node.Path());
            Change change{&node, &input, connected != nullptr, {}, {}, {}};
            // A number such as infinity would be written as text that does not read back as a
            // value, so it is refused here, before the tree is touched.
            if (!connected && !def.Type.Closure && !def.IsEnum())
                for (int i = 0; i < def.Type.Components; ++i)
                    if (!std::isfinite(value.Numbers[i])) {
                        message = what + " holds a number that is not finite";
                        return false;
                    }
            if (connected) {
                auto known = ByShader.find(connected);
                auto made = freshByShader.find(connected);
                // New nodes are looked up separately, since they enter ByShader only when the
                // changes are applied; two new nodes may feed each other's inputs.
                const Node* fed = known != ByShader.end()       ? known->second
                                  : made != freshByShader.end() ? made->second
                                                                : nullptr;
                if (!fed) {
                    message = what + " is connected to shader " +
                              Quoted(connected->GetDisplayName().Str()) +
                              ", which is no node of the document";
                    return false;
                }
                // Within one graph, or both at the top level, the node can be named directly. From
                // the top level into a graph the connection has to go through one of the graph's
                // outputs. From inside a graph to another level there is no way to write it, so
                // both names stay empty and the save is refused below.
                if (fed->Graph == node.Graph) {
                    change.Name = fed->Name;
                    change.Output = fed->Output;
                } else if (node.Graph.empty()) {
                    pugi::xml_node graph;
                    for (pugi::xml_node element : root.children("nodegraph"))
                        if (!graph && Attribute(element, "name") == fed->Graph)
                            graph = element;
                    // Just an output that names the node alone is taken; one that picks a certain
                    // output of the node is passed over. If the graph was not found the handle is
                    // null, and pugixml gives it no children.
                    for (pugi::xml_node output : graph.children("output"))
                        if (Attribute(output, "nodename") == fed->Name &&
                            output.attribute("output").empty()) {
                            change.Graph = fed->Graph;
                            change.Output = Attribute(output, "name");
                            break;
                        }
                }
                if (change.Name.empty() && change.Graph.empty()) {
                    message = what + " is connected to node " + Quoted(fed->Path()) +
                              ", which no output of its nodegraph gives";
                    return false;
                }
            }
            changes.push_back(change);
        }
        return true;
    };
    // Included nodes are left out because their files are not written. Interfaces are among Nodes,
    // so edits of their inputs are found here and end up on the nodegraph's own input elements.
    for (const auto& node : Nodes)
        if (!IsIncluded(node->Element) && !check(*node))
            return false;
    for (const auto& node : fresh)
        if (!check(*node))
            return false;

    // Then the changes.
    const std::string step = "  ";
    // New elements are appended before the changes are applied, as their inputs go below them. The
    // pointers held by the changes and by freshByShader stay good when a node moves into Nodes.
    for (auto& node : fresh) {
        node->Element = AppendElement(root, node->Def->Node.c_str(), step);
        SetAttribute(node->Element, "name", node->Name);
        SetAttribute(node->Element, "type", node->Def->OutputType);
        ByShader[node->Shader] = node.get();
        Nodes.push_back(std::move(node));
    }
    for (const Change& change : changes) {
        Input& input = *change.In;
        // An input that stood at its default has no element yet. It is made once and remembered,
        // so a later edit changes the same one.
        if (!input.Element) {
            input.Element = AppendElement(change.Owner->Element, "input", step);
            SetAttribute(input.Element, "name", input.Def->Name);
            SetAttribute(input.Element, "type", input.Def->Type.Name);
        }
        pugi::xml_node element = input.Element;
        // The old connection is cleared in both cases: an input moved from a nodegraph output to a
        // plain node would otherwise keep naming the graph beside the node.
        element.remove_attribute("nodename");
        element.remove_attribute("nodegraph");
        element.remove_attribute("output");
        if (change.Connected) {
            // A connected input is written without a value. The parameter still holds it, and it
            // comes back into the tree when the input is disconnected.
            element.remove_attribute("value");
            if (!change.Name.empty()) {
                SetAttribute(element, "nodename", change.Name);
                if (!change.Output.empty())
                    SetAttribute(element, "output", change.Output);
            } else {
                SetAttribute(element, "nodegraph", change.Graph);
                SetAttribute(element, "output", change.Output);
            }
        } else if (!input.Def->Type.Closure) {
            // Numbers are separated as the document separates them: as this value was, else
            // as its first value of several numbers, else as the definition's default.
            std::string style = Attribute(element, "value");
            if (style.empty())
                style = ValueStyle();
            if (style.empty())
                style = input.Def->Value;
            // Written in the unit the element already states, so the unit attribute and the number
            // beside it keep belonging together.
            std::string written =
                input.Def->FromModel(input.Parameter->GetStoredValue(), Attribute(element, "unit"));
            // A file name under the file prefix in force is written relative to it.
            const std::string prefix =
                input.Def->Type.Name == "filename" ? VelMtlxFilePrefix(element) : std::string();
            // Under the prefix "textures/", the file "textures/wood.png" is written as "wood.png";
            // loading puts the prefix back. A file elsewhere is written in full.
            if (!prefix.empty() && written.compare(0, prefix.size(), prefix) == 0)
                written.erase(0, prefix.size());
            SetAttribute(element, "value",
                         input.Def->Type.Components > 1 ? VelMtlxStyled(written, style) : written);
        } else if (RemoveIfBare(element)) {
            // A closure input holds no value: unconnected, it says nothing, and an input that
            // binds neither a value nor a connection is no valid MaterialX.
            input.Element = pugi::xml_node();
        }
        // The tree now expresses this state, so the next call finds no difference here. That holds
        // even if the file itself cannot be written afterwards: the text is made from the whole
        // tree, so the next attempt still contains the change.
        input.Loaded = input.Parameter->GetStoredValue();
        input.LoadedConnection = input.Parameter->GetConnectedShaderObject();
    }

    text = VelMtlxWriteText(Xml);
    // A tree written as the file read would be: the file's own bytes, with what pugixml's
    // writing would not keep (single quotes, "<x></x>", a space before "/>", white space after
    // the root element or the declaration).
    if (!WrittenAsRead) {
        // Parses the text as it was read once more and writes that tree, which shows what an
        // unedited document looks like after writing. It is kept, as the text read does not change
        // between saves. If it does not parse, an empty text is kept.
        pugi::xml_document read;
        std::string ignored;
        WrittenAsRead = std::make_unique<std::string>(
            VelMtlxParse(Text, read, ignored) ? VelMtlxWriteText(read) : std::string());
    }
    // An edit, or an upgrade that changed the tree, makes the two differ, and then the newly
    // written text is used.
    if (text == *WrittenAsRead)
        text = Text.Text;
    return true;
}

// Writes the tree, loads the result on trial and replaces the file only if that works. On failure
// the message says why and the file at the path has not been given the new text by the earlier
// steps.
bool VelMtlxDocument::Save(const std::string& path, std::string& message) {
    std::string text;
    if (!Write(text, message)) {
        message = path + ": cannot be saved: " + message;
        return false;
    }
    {
        // What is written must load back, from where it is written (the documents it includes
        // are found from there).
        std::unique_ptr<VelRmaScene> trial;
        std::string why;
        // Loaded under the target path, so saving into another folder fails here if a relative
        // include is not found from there. The trial document ends with this condition and its
        // scene with the block, so neither reaches the scene being edited.
        if (!FromText(VelMtlxText(path, text), *Library, trial, why)) {
            message = path + ": cannot be saved: the file would not load back: " + why;
            return false;
        }
    }
    const VelRmaSceneSaveResult saved = VelRmaSceneFile::WriteAtomically(path, text);
    // A successful save can have something to say too, so a message that is not empty does not
    // mean failure; the result does.
    message = saved ? saved.Notice : saved.Message;
    // The first save of an upgraded document says so, once.
    if (saved && !UpgradedFrom.empty()) {
        message += (message.empty() ? "" : "; ") + path + ": upgraded from MaterialX " +
                   UpgradedFrom + " to " + VelMtlxVersion;
        // Cleared only after a successful write, so a save that failed leaves the notice for the
        // next one.
        UpgradedFrom.clear();
    }
    return static_cast<bool>(saved);
}

// --- Nodegraph interfaces ------------------------------------------------------------------

bool VelMtlxDocument::BuildInterfaces(std::string& message) {
    // Gives each nodegraph that has a definition made from it a node and shader of its own, whose
    // parameters are the graph's inputs. Runs after the ordinary shaders are connected, as it
    // looks for the materials that a graph feeds.
    std::vector<pugi::xml_node> graphs;
    for (pugi::xml_node graph : Xml.document_element().children("nodegraph"))
        graphs.push_back(graph);
    for (const auto& included : Includes)
        for (pugi::xml_node graph : included->Xml.document_element().children("nodegraph"))
            graphs.push_back(graph);
    // The materials that reach a node of each graph, through the shaders of their containers.
    std::map<std::string, std::vector<VelRmaMaterial*>> feeding;
    // Follows the connections upstream from each material's container. A graph with three nodes in
    // use by one material is still listed once for it, through the set of reached graphs. ByShader
    // holds just the ordinary nodes at this point, as interfaces are added further down.
    for (VelRmaMaterial* material : Scene->GetMaterials(Document)) {
        std::vector<VelRmaShaderObject*> pending =
            material->GetContainerObject()->GetShaderObjects();
        std::set<VelRmaShaderObject*> visited;
        std::set<std::string> reached;
        while (!pending.empty()) {
            VelRmaShaderObject* shader = pending.back();
            pending.pop_back();
            // Parameters without a connection push a null pointer, which is dropped here along
            // with shaders already seen.
            if (!shader || !visited.insert(shader).second)
                continue;
            auto node = ByShader.find(shader);
            if (node != ByShader.end() && !node->second->Graph.empty() &&
                reached.insert(node->second->Graph).second)
                feeding[node->second->Graph].push_back(material);
            for (VelRmaParameterObject* parameter : shader->GetParameterObjects())
                pending.push_back(parameter->GetConnectedShaderObject());
        }
    }
    for (const pugi::xml_node& element : graphs) {
        const std::string name = Attribute(element, "name");
        // The definition must come from this very element, which the comparison of places checks:
        // a second nodegraph of the same name finds the definition of the first and is passed
        // over.
        const VelMtlxDefinition* def = Own.Find(name);
        // A graph named like a library's definition has no shader type of its own to be made of.
        if (!def || !def->Graph || def->Place != Where(element) || Library->Find(name))
            continue;
        auto node = std::make_unique<Node>();
        node->Element = element;
        node->Name = name;
        node->Def = def;
        // The interface is put where the graph's effect is seen: the first material's container
        // owns it and the others share it. A graph that no material reaches has an empty list here
        // and is made without a container.
        const std::vector<VelRmaMaterial*>& materials = feeding[name];
        VelRmaModelObject* father =
            materials.empty() ? nullptr : materials.front()->GetContainerObject();
        const VelString shown(name);
        node->Shader = Scene->AddShaderOfType(VelString(def->Name), Document, father, &shown);
        if (!node->Shader)
            continue; // its interface is no shader type: the graph is only kept
        for (std::size_t i = 1; i < materials.size(); ++i)
            materials[i]->GetContainerObject()->AddShader(node->Shader);
        if (IsIncluded(element))
            Scene->SetReadOnly(node->Shader, true);
        const std::string what = "nodegraph " + Quoted(name);
        for (pugi::xml_node child : element.children("input")) {
            const VelMtlxInput* input = def->FindInput(Attribute(child, "name"));
            if (!input || input->ModelType().empty())
                continue;
            Input made;
            made.Def = input;
            made.Parameter = node->Shader->FindParameter(VelString(input->Name));
            made.Element = child;
            if (!made.Parameter || node->FindInput(input->Name))
                continue; // an input named twice: the first one is the parameter
            if (!child.attribute("value").empty()) {
                VelRmaParameterValue value;
                std::string why;
                if (!input->ToModel(Attribute(child, "value"), Attribute(child, "unit"), value,
                                    why)) {
                    message = Where(child) + ": the value " + Quoted(Attribute(child, "value")) +
                              " of input " + Quoted(input->Name) + " of " + what + " " + why;
                    return false;
                }
                made.Parameter->SetStoredValue(value);
            }
            // An interface input may be fed from outside the graph, by a top-level node.
            const std::string feeder = Attribute(child, "nodename");
            // A feeder that is not found, or whose type does not fit, is no error here, unlike a
            // link between nodes. The parameter stays unconnected, that state is recorded as
            // loaded, and so the element keeps its nodename.
            for (const auto& other : Nodes)
                if (!feeder.empty() && other->Graph.empty() && other->Name == feeder &&
                    VelRmaShaderTypeLibrary::CanFeed(
                        other->Def->OutputFeeding(Attribute(child, "output")), input->FedType()))
                    Scene->Connect(made.Parameter, other->Shader);
            node->Inputs.push_back(made);
        }
        // The inner inputs bound to the interface show its value, and the document keeps them.
        for (const auto& inner : Nodes) {
            if (inner->Graph != name)
                continue;
            for (Input& input : inner->Inputs) {
                if (!input.Element || input.Element.attribute("interfacename").empty())
                    continue;
                // Null when the name matches no input the interface shows. The inner input is
                // still marked as bound and made read-only, so Write leaves its interfacename
                // alone.
                Input* bound = node->FindInput(Attribute(input.Element, "interfacename"));
                input.Bound = true;
                // The stored value is copied as it is, without conversion, which asks for the same
                // type on both sides and for both or neither to be an enum.
                if (bound && bound->Def->Type.Name == input.Def->Type.Name &&
                    bound->Def->IsEnum() == input.Def->IsEnum()) {
                    input.Parameter->SetStoredValue(bound->Parameter->GetStoredValue());
                    // The listener is made at the first binding, so a document without any adds
                    // none to the history.
                    if (!Bound)
                        Bound = std::make_unique<Bindings>(Scene->GetHistory());
                    Bound->Inner.emplace(bound->Parameter, input.Parameter);
                }
                Scene->SetReadOnly(input.Parameter, true);
            }
        }
        // Added after the loop over the inner nodes. With an empty Graph it counts as a top-level
        // node named like its nodegraph, and through ByShader a connection to its shader can be
        // resolved when writing.
        ByShader[node->Shader] = node.get();
        Nodes.push_back(std::move(node));
    }
    return true;
}
