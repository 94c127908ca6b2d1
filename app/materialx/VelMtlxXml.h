// VelMtlxXml: reading MaterialX files with pugixml, keeping what a faithful write-back needs, and
// turning pugixml's byte offsets into FILE:LINE:COLUMN places.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <vector>

/// The parse options of every MaterialX file: comments, the declaration, processing
/// instructions and white-space text are kept as nodes, attribute values are not normalised and
/// line ends are not converted, so a document written back holds what was read.
constexpr unsigned VelMtlxParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_comments | pugi::parse_declaration |
    pugi::parse_doctype | pugi::parse_pi | pugi::parse_ws_pcdata;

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
