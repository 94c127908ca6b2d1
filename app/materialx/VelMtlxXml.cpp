#include "app/materialx/VelMtlxXml.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        message = path + ": cannot be read: it is a folder";
        return false;
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        message = path + ": cannot be read: " + std::generic_category().message(errno);
        return false;
    }
    std::string content;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        message = path + ": cannot be read: " + std::generic_category().message(errno);
        return false;
    }
    text = VelMtlxText(path, std::move(content));
    return true;
}

bool VelMtlxParse(const VelMtlxText& text, pugi::xml_document& document, std::string& message) {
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
