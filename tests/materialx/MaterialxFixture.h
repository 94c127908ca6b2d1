// The fixture of the MaterialX tests: a temporary folder of documents, sessions on them with the
// example library, and MaterialX's own validation of every document a test saves.
#pragma once

#include "app/session/VelRmaSession.h"
#include "host/system/VelCatalogStore.h"
#include "tests/materialx/MtlxValidation.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace mtlxtest {

const std::string Examples = VEL_MTLX_EXAMPLES;
const std::string Library = Examples + "/library";

inline std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A document of nodes on the example library: `body` goes inside <materialx>.
inline std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\">\n" + body + "</materialx>\n";
}

// Whether two element trees hold the same elements, attributes (in order), texts and comments,
// white-space-only texts aside.
inline bool SameTree(const pugi::xml_node& a, const pugi::xml_node& b, std::string& where) {
    if (a.type() != b.type() || std::string(a.name()) != b.name() ||
        std::string(a.value()) != b.value()) {
        where = std::string(a.name()) + " / " + b.name();
        return false;
    }
    auto attributeA = a.first_attribute();
    auto attributeB = b.first_attribute();
    for (; attributeA && attributeB;
         attributeA = attributeA.next_attribute(), attributeB = attributeB.next_attribute())
        if (std::string(attributeA.name()) != attributeB.name() ||
            std::string(attributeA.value()) != attributeB.value()) {
            where = std::string(a.name()) + "@" + attributeA.name();
            return false;
        }
    if (attributeA || attributeB) {
        where = std::string(a.name()) + ": attribute count";
        return false;
    }
    auto skip = [](pugi::xml_node node) {
        while (node && node.type() == pugi::node_pcdata &&
               std::string(node.value()).find_first_not_of(" \t\r\n") == std::string::npos)
            node = node.next_sibling();
        return node;
    };
    pugi::xml_node childA = skip(a.first_child()), childB = skip(b.first_child());
    for (; childA && childB;
         childA = skip(childA.next_sibling()), childB = skip(childB.next_sibling()))
        if (!SameTree(childA, childB, where))
            return false;
    if (childA || childB) {
        where = std::string(a.name()) + ": child count";
        return false;
    }
    return true;
}

inline bool SameTree(const std::string& a, const std::string& b, std::string& where) {
    pugi::xml_document documentA, documentB;
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                             pugi::parse_declaration | pugi::parse_ws_pcdata;
    if (!documentA.load_string(a.c_str(), options) || !documentB.load_string(b.c_str(), options)) {
        where = "not XML";
        return false;
    }
    return SameTree(documentA, documentB, where);
}

} // namespace mtlxtest

using namespace mtlxtest;

/// Each test gets a temporary folder and a reset catalog store, and leaves nothing alive.
class Materialx : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        Folder = fs::temp_directory_path() /
                 ("velrma-mtlx-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        fs::create_directories(Folder);
        VelCatalogStore::Get().Reset();
    }
    void TearDown() override {
        Session.reset();
        VelCatalogStore::Get().Reset();
        ValidateSaved();
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
        LedgerTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = Folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        Written[path.string()] = text;
        return path.string();
    }
    /// A session on the document at `path` with the example library; false with `Message`.
    bool Open(const std::string& path, std::vector<std::string> libraries = {Library}) {
        Session = std::make_unique<VelRmaSession>(Out);
        Libraries = libraries;
        return Session->LoadScene(path, Message, libraries);
    }
    /// Every MaterialX document the test saved (a .mtlx file of the folder that Write did not
    /// leave as it is) must pass MaterialX's own validation, with the libraries last opened.
    void ValidateSaved() {
        std::vector<std::string> saved;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(Folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const std::string path = it->path().string();
            if (it->path().extension() != ".mtlx" || !it->is_regular_file())
                continue;
            auto written = Written.find(path);
            if (written == Written.end() || written->second != Read(path))
                saved.push_back(path);
        }
        if (saved.empty() || !RejectedAsWritten.empty())
            return;
        std::sort(saved.begin(), saved.end());
        const VelMtlxValidation checked = VelMtlxValidate(Libraries, saved, Folder.string());
        if (checked.Skipped)
            std::printf("%s\n", checked.Report.c_str());
        else
            EXPECT_TRUE(checked.Valid) << "MaterialX's validation:\n" << checked.Report;
    }
    VelRmaShaderObject* Shader(const std::string& name) {
        return Session->GetScene().FindShader(VelString(name));
    }
    VelRmaParameterObject* Parameter(const std::string& shader, const std::string& name) {
        VelRmaShaderObject* found = Shader(shader);
        return found ? found->FindParameter(VelString(name)) : nullptr;
    }
    std::string Resource(const std::string& catalog, const std::string& key) {
        const std::string* text = VelCatalogStore::Get().FindResource(catalog, key);
        return text ? *text : "(none)";
    }
    std::string Text(const std::string& catalog, const std::string& key) {
        const std::string* text = VelCatalogStore::Get().FindMessage(catalog, key);
        return text ? *text : "(none)";
    }

    fs::path Folder;
    std::map<std::string, std::string> Written;
    std::vector<std::string> Libraries{Library};
    /// Set (to why) by a test whose own document MaterialX rejects: its copies are not checked.
    std::string RejectedAsWritten;
    std::ostringstream Out;
    std::unique_ptr<VelRmaSession> Session;
    std::string Message;
};
