/*
 * Reads MaterialX documents into pugixml trees, edits them while keeping their layout, and writes
 * them back with their own line ends. Text passes from the reader, which keeps the raw bytes and
 * the path together, to the parser, and byte offsets recorded by the parser are turned back into
 * places in those same bytes for messages. References stay unexpanded in the tree, so attribute
 * values are decoded on reading and must be escaped before they are stored. Edits work on the
 * white-space text nodes beside an element. Lookups of prefixes, colour spaces and tokens climb
 * from an element towards the root.
 */
#include "app/materialx/VelMtlxXml.h"

#include "app/script/VelRmaText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

std::string VelMtlxText::Place(std::size_t offset) const {
    if (offset > Text.size())
        offset = Text.size();
    // The table is built once and then reused, so Text must not change after the first call. It
    // holds at least the 0 of the first line, even for an empty text, which keeps `after - 1`
    // below valid.
    if (LineStarts.empty()) {
        LineStarts.push_back(0);
        for (std::size_t i = 0; i < Text.size(); ++i)
            if (Text[i] == '\n')
                LineStarts.push_back(i + 1);
    }
    const auto after = std::upper_bound(LineStarts.begin(), LineStarts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - LineStarts.begin());
    std::size_t column = 1;
    // UTF-8 continuation bytes (10xxxxxx) are passed over, so a character of several bytes
    // advances the column once.
    for (std::size_t i = *(after - 1); i < offset; ++i)
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80)
            ++column;
    return Path + ":" + std::to_string(line) + ":" + std::to_string(column);
}

std::string VelMtlxText::Place(const pugi::xml_node& node) const {
    // pugixml answers a negative offset for a node that did not come from a parsed buffer.
    const std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0)
        return Path;
    std::size_t at = static_cast<std::size_t>(offset);
    // An element's offset is that of its name, one byte past '<': for "<materialx>" at the start
    // of the text it is 1, and the place becomes that of byte 0.
    if (at > 0 && at <= Text.size() && Text[at - 1] == '<')
        --at;
    return Place(at);
}

bool VelMtlxReadFile(const std::string& path, VelMtlxText& text, std::string& message) {
    // Only regular files: a FIFO, a device or a folder is refused without being read.
    std::string content, why;
    // On failure `text` keeps what it held before.
    if (!VelRmaReadFile(path, content, why)) {
        message = path + ": cannot be read: " + why;
        return false;
    }
    // Replacing the whole object also drops the line starts cached for an earlier text.
    text = VelMtlxText(path, std::move(content));
    return true;
}

namespace {

// Whether `value`, as written in the file, holds a character reference to NUL ("&#0;",
// "&#x00;").
bool HasNulReference(const char* value) {
    // Leading zeros are skipped and ';' must follow at once: "&#x00;" matches, while "&#10;" stops
    // at '1' and does not.
    for (const char* at = std::strstr(value, "&#"); at; at = std::strstr(at + 2, "&#")) {
        const char* digits = at + 2;
        if (*digits == 'x' || *digits == 'X')
            ++digits;
        const char* end = digits;
        while (*end == '0')
            ++end;
        // At least one zero is required, so "&#;" is not taken for a NUL.
        if (end > digits && *end == ';')
            return true;
    }
    return false;
}

// The offset of the first NUL of `text`: a NUL byte anywhere, or a character reference to it in
// an attribute value or a text (comments, CDATA and processing instructions hold no references);
// npos when there is none. XML allows neither, and the parser keeps texts as C strings, so a NUL
// would cut a text short and the document could not be written back as it was read. The
// references are found in a second reading that leaves them unexpanded.
std::size_t NulAt(const std::string& text) {
    const std::size_t byte = text.find('\0');
    if (byte != std::string::npos)
        return byte;
    // Spares the second parse for texts that hold no character reference at all.
    if (text.find("&#") == std::string::npos)
        return std::string::npos;
    pugi::xml_document raw;
    if (!raw.load_buffer(text.data(), text.size(), VelMtlxParseOptions, pugi::encoding_utf8))
        return std::string::npos; // the parse proper reports the problem
    struct Finder : pugi::xml_tree_walker {
        std::size_t Found = std::string::npos;
        // Returning false ends the walk, so Found is the first hit in document order. A hit in an
        // attribute is reported at the node that carries it.
        bool for_each(pugi::xml_node& node) override {
            bool nul = node.type() == pugi::node_pcdata && HasNulReference(node.value());
            for (const pugi::xml_attribute& attribute : node.attributes())
                nul = nul || HasNulReference(attribute.value());
            if (nul)
                Found = static_cast<std::size_t>(node.offset_debug());
            return !nul;
        }
    } finder;
    raw.traverse(finder);
    return finder.Found;
}

} // namespace

std::string VelMtlxValue(const pugi::xml_attribute& attribute) {
    const std::string raw = attribute.value();
    if (raw.find('&') == std::string::npos)
        return raw;
    static const struct {
        const char* Name;
        char Character;
    } predefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string value;
    value.reserve(raw.size());
    for (std::size_t at = 0; at < raw.size();) {
        // The ';' found may belong to a later reference. In "a & b &lt;" the first '&' yields the
        // name " b &lt", which matches nothing, so only that '&' is copied and the scan still
        // reaches "&lt;".
        const std::size_t end = raw[at] == '&' ? raw.find(';', at) : std::string::npos;
        if (end == std::string::npos) {
            value += raw[at++];
            continue;
        }
        const std::string name = raw.substr(at + 1, end - at - 1);
        bool replaced = false;
        for (const auto& entity : predefined)
            if (name == entity.Name) {
                value += entity.Character;
                replaced = true;
            }
        if (!replaced && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            char* stop = nullptr;
            // Eight digits at most keep the number within 32 bits, so strtoul cannot overflow.
            // Zero marks a reference to be left as written.
            const unsigned long code = digits.empty() || digits.size() > 8
                                           ? 0
                                           : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // strtoul alone would accept a sign or leading spaces and stop quietly at a bad digit;
            // `*stop` must be the end of the digits, and 0x10FFFF is the last Unicode code point.
            if (code > 0 && code <= 0x10FFFF && stop && *stop == '\0' &&
                digits.find_first_of("+- ") == std::string::npos) {
                // UTF-8 of the character.
                if (code < 0x80) {
                    value += static_cast<char>(code);
                } else if (code < 0x800) {
                    value += static_cast<char>(0xC0 | (code >> 6));
                    value += static_cast<char>(0x80 | (code & 0x3F));
                } else if (code < 0x10000) {
                    // Three bytes carry 4, 6 and 6 bits: "&#x20AC;" gives E2 82 AC.
                    value += static_cast<char>(0xE0 | (code >> 12));
                    value += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    value += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    value += static_cast<char>(0xF0 | (code >> 18));
                    value += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                    value += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    value += static_cast<char>(0x80 | (code & 0x3F));
                }
                replaced = true;
            }
        }
        if (!replaced) {
            value += raw[at++];
            continue;
        }
        // Continues after the ';', so replaced text is not decoded again: "&amp;lt;" becomes
        // "&lt;", not "<".
        at = end + 1;
    }
    return value;
}

// Must be applied exactly once to a plain value, since the writer escapes nothing itself. '>' and
// the apostrophe may stand as they are in a value between double quotes.
std::string VelMtlxEscaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text)
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\t':
            escaped += "&#9;";
            break;
        case '\n':
            escaped += "&#10;";
            break;
        case '\r':
            escaped += "&#13;";
            break;
        default:
            escaped += character;
        }
    return escaped;
}

bool VelMtlxParse(const VelMtlxText& text, pugi::xml_document& document, std::string& message) {
    // Comes before the real parse, which would take a NUL as the end of a string.
    const std::size_t nul = NulAt(text.Text);
    if (nul != std::string::npos) {
        message = text.Place(nul) + ": malformed XML: a NUL character, which XML does not allow";
        return false;
    }
    // load_buffer parses a copy, so `text` stays unaltered and the offsets of the nodes still
    // index it.
    const pugi::xml_parse_result parsed = document.load_buffer(
        text.Text.data(), text.Text.size(), VelMtlxParseOptions, pugi::encoding_utf8);
    if (!parsed) {
        message = text.Place(static_cast<std::size_t>(parsed.offset)) +
                  ": malformed XML: " + parsed.description();
        return false;
    }
    const pugi::xml_node root = document.document_element();
    if (!root) {
        message = text.Path + ": malformed XML: no root element";
        return false;
    }
    if (std::string(root.name()) != "materialx") {
        message = text.Place(root) + ": the root element is <" + root.name() + ">, not <materialx>";
        return false;
    }
    return true;
}

std::string VelMtlxIndentation(const pugi::xml_node& node) {
    // White space between elements is a text node of its own here, because the parse options keep
    // it.
    const pugi::xml_node before = node.previous_sibling();
    if (before.type() != pugi::node_pcdata)
        return std::string();
    const std::string text = before.value();
    // The last line break counts: after a blank line, "\n\n  " still gives two spaces.
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

std::string VelMtlxLineEnd(const pugi::xml_node& node) {
    // An explicit stack instead of recursion, so deep nesting does not use up the call stack.
    // Children are pushed in reverse, which makes the nodes come off in document order.
    std::vector<pugi::xml_node> pending{node.root()};
    while (!pending.empty()) {
        const pugi::xml_node at = pending.back();
        pending.pop_back();
        if (at.type() == pugi::node_pcdata) {
            const char* text = at.value();
            // The first line break found decides for the whole document, even if later ones
            // differ. The pointer comparison keeps the look at the preceding byte inside the text.
            if (const char* newline = std::strchr(text, '\n'))
                return newline > text && newline[-1] == '\r' ? "\r\n" : "\n";
        }
        std::vector<pugi::xml_node> children(at.begin(), at.end());
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return "\n";
}

pugi::xml_node VelMtlxAppendElement(pugi::xml_node parent, const char* name,
                                    const std::string& step) {
    const std::string newline = VelMtlxLineEnd(parent);
    std::string indentation = VelMtlxIndentation(parent);
    if (!indentation.empty() && indentation.back() == '\r')
        indentation.pop_back();
    const std::string inner = indentation + step;
    pugi::xml_node last = parent.last_child();
    // With children "\n  ", b, "\n", adding c gives "\n  ", b, "\n  ", c, "\n": the parent's end
    // tag keeps its own line.
    if (last.type() == pugi::node_pcdata) {
        // The white space that closes the parent stays last; the new element goes before it.
        pugi::xml_node element = parent.insert_child_before(name, last);
        parent.insert_child_before(pugi::node_pcdata, element).set_value((newline + inner).c_str());
        return element;
    }
    // An element without children is opened up: one break goes before the new child and one, at
    // the parent's indentation, before the end tag. The document node is excluded, as it has no
    // end tag.
    if (!last && parent.parent()) {
        pugi::xml_node element = parent.append_child(name);
        parent.insert_child_before(pugi::node_pcdata, element).set_value((newline + inner).c_str());
        parent.append_child(pugi::node_pcdata).set_value((newline + indentation).c_str());
        return element;
    }
    // Children that do not end in a text node are laid out without line breaks, so none is added.
    return parent.append_child(name);
}

void VelMtlxRemoveElement(pugi::xml_node node) {
    pugi::xml_node parent = node.parent();
    const pugi::xml_node before = node.previous_sibling();
    // Only the white space before the node goes; what follows it still places the next sibling or
    // the end tag. Text with any other character is content and stays.
    if (before.type() == pugi::node_pcdata &&
        std::string(before.value()).find_first_not_of(" \t\r\n") == std::string::npos)
        parent.remove_child(before);
    parent.remove_child(node);
}

std::string VelMtlxWriteText(const pugi::xml_document& document) {
    std::ostringstream stream;
    document.save(stream, "", VelMtlxSaveFormat, pugi::encoding_utf8);
    const std::string newline = VelMtlxLineEnd(document);
    if (newline == "\n")
        return stream.str();
    // Each top-level item on its own, so that only the line end the writer adds after it is
    // changed, never one of a text it holds.
    std::string text;
    // Printing single nodes adds no declaration, unlike saving a document, so it is supplied here.
    if (document.first_child().type() != pugi::node_declaration)
        text = "<?xml version=\"1.0\"?>" + newline;
    for (const pugi::xml_node& node : document.children()) {
        std::ostringstream item;
        node.print(item, "", VelMtlxSaveFormat, pugi::encoding_utf8);
        std::string written = item.str();
        // Only the final byte is exchanged: with "\r\n" the item "<!--a\nb-->\n" keeps its inner
        // "\n" and ends in "\r\n".
        if (!written.empty() && written.back() == '\n') {
            written.pop_back();
            written += newline;
        }
        text += written;
    }
    return text;
}

namespace {

// The attribute `name` of `element` or of its nearest ancestor that has it.
std::string Inherited(const pugi::xml_node& element, const char* name) {
    // `empty()` on an attribute means that it does not exist, not that its value is "". An element
    // with fileprefix="" therefore ends the search and cancels the prefix of its ancestors.
    for (pugi::xml_node at = element; at && at.type() == pugi::node_element; at = at.parent())
        if (!at.attribute(name).empty())
            return VelMtlxValue(at.attribute(name));
    return std::string();
}

} // namespace

std::string VelMtlxFilePrefix(const pugi::xml_node& element) {
    return Inherited(element, "fileprefix");
}

std::string VelMtlxColorSpace(const pugi::xml_node& element) {
    return Inherited(element, "colorspace");
}

// With a token `res` of value "2k" and the prefix "tex/", "[res]/a.png" becomes "tex/2k/a.png".
std::string VelMtlxResolvedFile(const pugi::xml_node& input, const std::string& value) {
    std::string resolved;
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t open = value.find('[', at);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : value.find(']', open);
        // No complete "[name]" is left, so the rest is copied, an unclosed '[' included.
        if (close == std::string::npos) {
            resolved += value.substr(at);
            break;
        }
        resolved += value.substr(at, open - at);
        const std::string name = value.substr(open + 1, close - open - 1);
        const pugi::xml_attribute* found = nullptr;
        pugi::xml_attribute token;
        // Starts at the input's parent, so tokens beside the input win over those further out;
        // within one scope the first match counts.
        for (pugi::xml_node scope = input.parent(); !found && scope; scope = scope.parent())
            for (pugi::xml_node child : scope.children("token"))
                if (VelMtlxValue(child.attribute("name")) == name) {
                    // A token without a `value` attribute still counts as found and puts in an
                    // empty text.
                    token = child.attribute("value");
                    found = &token;
                    break;
                }
        resolved += found ? VelMtlxValue(*found) : value.substr(open, close - open + 1);
        at = close + 1;
    }
    // The prefix is joined after the substitution, so brackets in it are not looked up as tokens.
    return VelMtlxFilePrefix(input) + resolved;
}
