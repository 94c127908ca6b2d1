// VelMtlxDocument: a MaterialX document loaded into the model, kept so that it can be written
// back with the edits made in the model and nothing else changed.
//
//   std::unique_ptr<VelRmaScene> scene;
//   std::string message;
//   auto document = VelMtlxDocument::Load("gold.mtlx", library, scene, message);
//   if (!document)
//       std::cerr << message << "\n"; // "gold.mtlx:7:5: node 'shine' (category ...) ..."
//   ... edit the scene ...
//   document->Save("gold.mtlx", message);
//
// What becomes of each element, what is kept, what saving changes and the bad input refused
// ("FILE:LINE:COLUMN: what is wrong") are in docs/materialx.md; the session reaches it through
// the scene formats (VelMtlxFormat.h). See docs/architecture.md.
#pragma once

#include "app/materialx/VelMtlxLibrary.h"
#include "app/materialx/VelMtlxXml.h"
#include "host/model/VelRmaScene.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VelMtlxDocument {
public:
    /// Reads the document at `path`, with the definitions of `library` and its own, into a new
    /// scene given in `scene` (with every library and document type in its shader-type library).
    /// Null, with `message`, on any problem; `scene` is then left as it was.
    static std::unique_ptr<VelMtlxDocument> Load(const std::string& path,
                                                 const VelMtlxLibrary& library,
                                                 std::unique_ptr<VelRmaScene>& scene,
                                                 std::string& message);
    ~VelMtlxDocument();

    /// The catalogs of the document's own nodedefs, and what the document gives every node of a
    /// definition alike: the unit of a float whose definition names none (".Unit"), the colour
    /// space of a colour or file input (in its ".Description"); null when it has none. Meant to
    /// be searched before the libraries' catalogs, which it completes key by key.
    std::shared_ptr<const VelCatalogSource> Catalogs() const;

    /// The document's text with the model's changes (see above); false with `message` when a
    /// change cannot be written (a value that is not finite, a connection to a shader of another
    /// scene or to a node of another nodegraph that no output of that graph gives).
    bool Write(std::string& text, std::string& message);
    /// Writes the text to `path` atomically; false with `message` ("PATH: cannot be saved: why"),
    /// the file left as it was, when it cannot, and when the text would not load back from
    /// `path` (with the same library, and the documents it includes as found from there). The
    /// first save of a document upgraded from an older version says so in `message` ("PATH:
    /// upgraded from MaterialX 1.37 to 1.39"), after any notice of the write.
    bool Save(const std::string& path, std::string& message);

private:
    struct Input;
    struct Node;
    class Bindings;
    VelMtlxDocument() = default;
    // Load, of a text already read.
    static std::unique_ptr<VelMtlxDocument> FromText(VelMtlxText text,
                                                     const VelMtlxLibrary& library,
                                                     std::unique_ptr<VelRmaScene>& scene,
                                                     std::string& message);
    bool Build(VelRmaScene& scene, std::string& message);
    // The shaders of the nodegraphs' interfaces (VelMtlxLibrary::AddGraphInterfaces), each in
    // the containers of the materials that reach a node of its graph; the inner inputs bound
    // by interfacename show the interface's value and are read-only.
    bool BuildInterfaces(std::string& message);
    const VelMtlxDefinition* Definition(const std::string& name) const;
    // The first value text of the document that holds several numbers ("" when none): how the
    // document separates numbers. Found on first use.
    std::string ValueStyle() const;
    mutable std::unique_ptr<std::string> Style;
    // "<category>N" with the first N free among the top-level names and `taken`, which it joins.
    std::string UniqueName(const std::string& category, std::set<std::string>& taken) const;
    // Reads the documents `root` includes (xi:include), and theirs, skipping those in `seen`
    // (without recursion).
    bool ReadIncludes(const pugi::xml_node& root, const VelMtlxText& text,
                      std::set<std::string>& seen, std::string& message);
    // "FILE:LINE:COLUMN" of an element of the document or of one it includes.
    std::string Where(const pugi::xml_node& node) const;
    bool IsIncluded(const pugi::xml_node& node) const;

    struct Included {
        VelMtlxText Text;
        pugi::xml_document Xml;
    };
    std::vector<std::unique_ptr<Included>> Includes;

    const VelMtlxLibrary* Library = nullptr;
    VelMtlxLibrary Own;
    VelMtlxText Text;
    pugi::xml_document Xml;
    // The text read, parsed and written again (made by the first Write): a tree written the same
    // way is unchanged, and its file's own bytes are written.
    std::unique_ptr<std::string> WrittenAsRead;
    // Catalogs(), made on first call.
    mutable std::shared_ptr<const VelCatalogSource> Given;
    // The version the document was upgraded from ("1.37"), until a save has said so.
    std::string UpgradedFrom;
    VelRmaScene* Scene = nullptr;
    VelRmaDocument* Document = nullptr;
    std::vector<std::unique_ptr<Node>> Nodes;
    std::map<const VelRmaShaderObject*, Node*> ByShader;
    // Keeps the inner inputs bound to interface inputs showing their values.
    std::unique_ptr<Bindings> Bound;
};
