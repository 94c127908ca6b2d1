#include "app/materialx/VelMtlxXml.h"

#include "app/script/VelRmaText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string VelMtlxText::Place(std::size_t offset) const {
    if (offset > Text.size())
        offset = Text.size();
    if (LineStarts.empty()) {
        LineStarts.push_back(0);
        for (std::size_t i = 0; i < Text.size(); ++i)
            if (Text[i] == '\n')
                LineStarts.push_back(i + 1);
    }
    const auto after = std::upper_bound(LineStarts.begin(), LineStarts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - LineStarts.begin());
    std::size_t column = 1;
    for (std::size_t i = *(after - 1); i < offset; ++i)
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80)
            ++column;
    return Path + ":" + std::to_string(line) + ":" + std::to_string(column);
}

std::string VelMtlxText::Place(const pugi::xml_node& node) const {
    const std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0)
        return Path;
    std::size_t at = static_cast<std::size_t>(offset);
    if (at > 0 && at <= Text.size() && Text[at - 1] == '<')
        --at;
    return Place(at);
}

bool VelMtlxReadFile(const std::string& path, VelMtlxText& text, std::string& message) {
    // Only regular files: a FIFO, a device or a folder is refused without being read.
    std::string content, why;
    if (!VelRmaReadFile(path, content, why)) {
        message = path + ": cannot be read: " + why;
        return false;
    }
    text = VelMtlxText(path, std::move(content));
    return true;
}

namespace {

// The offset of the first NUL of `text`: a NUL byte anywhere, or a character reference to it
// ("&#0;", "&#x0;") outside comments, CDATA sections and processing instructions; npos when
// there is none. XML allows neither, and the parser keeps texts as C strings, so a NUL would
// cut a text short and the document could not be written back as it was read.
std::size_t NulAt(const std::string& text) {
    const std::size_t byte = text.find('\0');
    const auto skip = [&](std::size_t at, const char* open, const char* close) {
        if (text.compare(at, std::strlen(open), open) != 0)
            return at;
        const std::size_t end = text.find(close, at + std::strlen(open));
        return end == std::string::npos ? text.size() : end + std::strlen(close);
    };
    for (std::size_t at = 0; at < text.size() && at < byte;) {
        const std::size_t next =
            skip(skip(skip(at, "<!--", "-->"), "<![CDATA[", "]]>"), "<?", "?>");
        if (next != at) {
            at = next;
            continue;
        }
        if (text.compare(at, 2, "&#") == 0) {
            std::size_t digits = at + 2;
            if (digits < text.size() && (text[digits] == 'x' || text[digits] == 'X'))
                ++digits;
            std::size_t end = digits;
            while (end < text.size() && text[end] == '0')
                ++end;
            if (end > digits && end < text.size() && text[end] == ';')
                return at;
        }
        ++at;
    }
    return byte;
}

} // namespace

bool VelMtlxParse(const VelMtlxText& text, pugi::xml_document& document, std::string& message) {
    const std::size_t nul = NulAt(text.Text);
    if (nul != std::string::npos) {
        message = text.Place(nul) + ": malformed XML: a NUL character, which XML does not allow";
        return false;
    }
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
