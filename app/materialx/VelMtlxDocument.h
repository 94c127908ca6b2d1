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
// Loading. The document becomes one model document (named after the file). Each element whose
// type is "material" (surfacematerial, volumematerial) becomes a material; the nodes its inputs
// name (nodename) are the shaders of its container (the first material that names a node is its
// father; others list it too). Every other node, at the top level or inside a nodegraph, is a
// shader of the library type of its definition (VelMtlxLibrary::FindForNode), living in the
// document, with the node's name as display name ("graph/node" inside a nodegraph). Input values
// become parameter values; nodename connections (with output for a node of several outputs) and
// nodegraph/output connections become connections, so a node used by several inputs is one
// shared shader. Nodedefs in the document itself are definitions too. Kept but not loaded:
// elements that are no node (looks, collections, geominfo, implementations, typedefs...),
// inputs whose type has no editor, interfacename bindings, and the nodes of a nodegraph that no
// library defines (a connection to one is then left to the document). Documents it includes
// (xi:include, href relative to the including file) are loaded with it as one, read-only: their
// materials and shaders are marked read-only and never written; a document included twice is
// read once.
//
// Bad input stops the load with one message "FILE:LINE:COLUMN: what is wrong", and nothing is
// made: malformed XML, a node whose category (with its type) no library defines (naming the node
// and the category), an input its definition does not have, a value that does not fit its type,
// a connection to a node that does not exist or whose output cannot feed the input, a cycle of
// connections.
//
// Saving writes the document read, changed only where the model changed: a changed value sets
// the input's value attribute (the input is added when the node had none); a changed connection
// sets nodename (removing value, output and nodegraph) or, once disconnected, removes them and
// writes the value; a shader created in the document (through the connection dialog) becomes a
// new node at the end of the document, named after its category with the first free number
// ("image1"), with the inputs whose values differ from the definition's defaults and its
// connections. Everything else is written as read: elements, attributes and their order,
// comments, processing instructions and white space. The text is the same tree (same elements,
// attributes, values and comments, in the same order); it is the same bytes when the file uses
// double-quoted attributes, "<x ... />" for empty elements, LF line ends, and white space between
// elements that hold elements. The file is written atomically (VelRmaSceneFile::WriteAtomically).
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

    /// The catalogs of the document's own nodedefs (null when it has none).
    std::shared_ptr<const VelCatalogSource> Catalogs() const;

    /// The document's text with the model's changes (see above); false with `message` when a
    /// change cannot be written (a value that is not finite, a connection to a shader of another
    /// scene or to a node of another nodegraph that no output of that graph gives).
    bool Write(std::string& text, std::string& message);
    /// Writes the text to `path` atomically; false with `message` ("PATH: cannot be saved: why").
    bool Save(const std::string& path, std::string& message);

private:
    struct Input;
    struct Node;
    VelMtlxDocument() = default;
    bool Build(VelRmaScene& scene, std::string& message);
    const VelMtlxDefinition* Definition(const std::string& name) const;
    // "<category>N" with the first N free among the top-level names and `taken`, which it joins.
    std::string UniqueName(const std::string& category, std::set<std::string>& taken) const;
    // Reads the documents `root` includes (xi:include), and theirs, skipping those in `seen`.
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
    VelRmaScene* Scene = nullptr;
    VelRmaDocument* Document = nullptr;
    std::vector<std::unique_ptr<Node>> Nodes;
    std::map<const VelRmaShaderObject*, Node*> ByShader;
};
