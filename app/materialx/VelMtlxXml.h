// VelMtlxXml: reading MaterialX files with pugixml, keeping what a faithful write-back needs, and
// turning pugixml's byte offsets into FILE:LINE:COLUMN places.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <vector>

/// The parse options of every MaterialX file: comments, the declaration, the DOCTYPE,
/// processing instructions and white-space text are kept as nodes, attribute values are not
/// normalised, line ends are not converted and references are not expanded (attribute values
/// are read through VelMtlxValue), so a document written back holds what was read, entity
/// references of its DOCTYPE included.
constexpr unsigned VelMtlxParseOptions = pugi::parse_cdata | pugi::parse_comments |
                                         pugi::parse_declaration | pugi::parse_doctype |
                                         pugi::parse_pi | pugi::parse_ws_pcdata;

/// How every MaterialX file is written: texts exactly as held (as read, or as VelMtlxEscaped made
/// them), nothing escaped twice.
constexpr unsigned VelMtlxSaveFormat = pugi::format_default | pugi::format_no_escapes;

/// The value an attribute read with VelMtlxParseOptions stands for: references to the five
/// predefined entities and to characters replaced by what they name ("a &amp; b" is "a & b").
/// Other entity references, and '&' that starts no reference, are left as written.
std::string VelMtlxValue(const pugi::xml_attribute& attribute);
/// `text` as the raw value of an attribute written with VelMtlxSaveFormat: '&', '<', '"' and the
/// tab and line ends that a parser would turn into spaces written as references.
std::string VelMtlxEscaped(const std::string& text);

/// A text read from a file, with the places of its byte offsets.
class VelMtlxText {
public:
    VelMtlxText() = default;
    VelMtlxText(std::string path, std::string text)
        : Path(std::move(path)), Text(std::move(text)) {}

    /// "PATH:LINE:COLUMN" of a byte offset (1-based; columns count characters, a tab as one).
    std::string Place(std::size_t offset) const;
    /// "PATH:LINE:COLUMN" of an element: its '<'. An element made after parsing gives "PATH".
    std::string Place(const pugi::xml_node& node) const;

    std::string Path;
    std::string Text;

private:
    // The offset of each line's start, made on first use.
    mutable std::vector<std::size_t> LineStarts;
};

/// Reads the file at `path` into `text`; false with `message` ("PATH: cannot be read: why"). Only a
/// regular file is read (VelRmaReadFile): a folder, FIFO or device is refused without being read.
bool VelMtlxReadFile(const std::string& path, VelMtlxText& text, std::string& message);
/// Parses `text` into `document` with VelMtlxParseOptions and checks that its root element is
/// <materialx>; false with `message` "PATH:LINE:COLUMN: malformed XML: what" or "PATH:LINE:COLUMN:
/// the root element is <x>, not <materialx>".
bool VelMtlxParse(const VelMtlxText& text, pugi::xml_document& document, std::string& message);

/// The white space before `node` on its line ("  "), or "" when it starts no line of its own.
std::string VelMtlxIndentation(const pugi::xml_node& node);
/// The line end of the document `node` is in: "\r\n" when its first line break between elements
/// is one, else "\n".
std::string VelMtlxLineEnd(const pugi::xml_node& node);
/// Adds an element named `name` as the last element child of `parent`, on a line of its own
/// indented `step` below `parent` when the parent's children are laid out that way, with the
/// document's line end.
pugi::xml_node VelMtlxAppendElement(pugi::xml_node parent, const char* name,
                                    const std::string& step);
/// Removes `node` from its parent, with the white space that puts it on a line of its own.
void VelMtlxRemoveElement(pugi::xml_node node);
/// The text of `document` as written with VelMtlxSaveFormat (a declaration added when it has
/// none), the line ends the writer puts between top-level items being the document's own
/// (VelMtlxLineEnd).
std::string VelMtlxWriteText(const pugi::xml_document& document);

/// The file prefix in force at `element`: its own `fileprefix`, else its nearest ancestor's;
/// empty when none gives one.
std::string VelMtlxFilePrefix(const pugi::xml_node& element);
/// The file name a filename input's value stands for: each "[name]" replaced by the value of the
/// nearest <token name="name"> of the input's node or of the elements around it (others, and
/// "<UDIM>" or "{frame}", left as they are), then the file prefix in force prepended.
std::string VelMtlxResolvedFile(const pugi::xml_node& input, const std::string& value);
/// The colour space in force at `element`: its own `colorspace`, else its nearest ancestor's;
/// empty when none gives one.
std::string VelMtlxColorSpace(const pugi::xml_node& element);
