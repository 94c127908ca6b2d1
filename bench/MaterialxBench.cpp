// What a user waits for when opening a MaterialX document: reading a node-definition library of
// a few hundred definitions, and opening the panel of a 40-input surface shader. Each real path
// is set beside a baseline that only parses the same XML files with pugixml, as a ratio within
// the run (the "parse" rows).
#include "app/materialx/VelMtlxLibrary.h"
#include "app/session/VelRmaSession.h"
#include "bench/BenchSupport.h"
#include "host/system/VelCatalogStore.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const Types[] = {"float",   "color3", "integer",  "boolean", "vector2",
                             "vector3", "string", "filename", "color4",  "BSDF"};

// One input of each kind in turn; `count` inputs.
std::string Inputs(int count) {
    std::ostringstream text;
    for (int i = 0; i < count; ++i) {
        const std::string type = Types[i % 10];
        text << "    <input name=\"in" << i << "\" type=\"" << type << "\"";
        if (type == "float")
            text << " value=\"0.5\" uimin=\"0\" uimax=\"1\"";
        else if (type == "color3")
            text << " value=\"0.8, 0.8, 0.8\"";
        else if (type == "integer")
            text << " value=\"2\" uimin=\"1\" uimax=\"8\"";
        else if (type == "boolean")
            text << " value=\"true\"";
        else if (type == "vector2")
            text << " value=\"1, 1\"";
        else if (type == "vector3")
            text << " value=\"0, 0, 1\"";
        else if (type == "string")
            text << " value=\"b\" enum=\"a,b,c\"";
        else if (type == "color4")
            text << " value=\"1, 1, 1, 1\"";
        text << " uiname=\"Input " << i << "\" uifolder=\"Group " << i / 8 << "\" doc=\"What input "
             << i << " does\" />\n";
    }
    return text.str();
}

// A library of `definitions` nodedefs of 12 inputs in files of 50, and a 40-input surface
// shader; and a document using the surface. Made once per process.
struct Fixture {
    fs::path Folder;
    fs::path Library;
    fs::path Document;

    explicit Fixture(int definitions) {
        Folder = fs::temp_directory_path() / ("velrma-mtlx-bench-" + std::to_string(definitions));
        Library = Folder / "library";
        fs::remove_all(Folder);
        fs::create_directories(Library);
        for (int file = 0; file * 50 < definitions; ++file) {
            std::ofstream out(Library / ("defs" + std::to_string(file) + ".mtlx"));
            out << "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\">\n";
            for (int i = file * 50; i < std::min(definitions, file * 50 + 50); ++i)
                out << "  <nodedef name=\"ND_node" << i << "_color3\" node=\"node" << i << "\">\n"
                    << Inputs(12) << "    <output name=\"out\" type=\"color3\" />\n"
                    << "  </nodedef>\n";
            if (file == 0)
                out << "  <nodedef name=\"ND_surface\" node=\"surface\">\n"
                    << Inputs(40) << "    <output name=\"out\" type=\"surfaceshader\" />\n"
                    << "  </nodedef>\n";
            out << "</materialx>\n";
        }
        std::ofstream(Document = Folder / "document.mtlx")
            << "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\">\n"
               "  <surface name=\"S\" type=\"surfaceshader\">\n"
               "    <input name=\"in0\" type=\"float\" value=\"0.25\" />\n"
               "  </surface>\n"
               "  <surfacematerial name=\"M\" type=\"material\">\n"
               "    <input name=\"surfaceshader\" type=\"surfaceshader\" nodename=\"S\" />\n"
               "  </surfacematerial>\n</materialx>\n";
    }
};

const Fixture& FixtureOf(int definitions) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& fixture = fixtures[definitions];
    if (!fixture)
        fixture = std::make_unique<Fixture>(definitions);
    return *fixture;
}

// Baseline: the library's files parsed by pugixml, nothing more.
void MaterialxParseLibrary(benchmark::State& state) {
    const Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const auto& entry : fs::directory_iterator(fixture.Library)) {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_file(entry.path().c_str()));
        }
}

// The library read into definitions, shader types and catalogs.
void MaterialxLoadLibrary(benchmark::State& state) {
    const Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VelMtlxLibrary library;
        std::string message;
        if (!library.LoadFolders({fixture.Library.string()}, message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        VelRmaShaderTypeLibrary types;
        library.AddShaderTypes(types);
        benchmark::DoNotOptimize(library.Catalogs());
    }
}

// The whole wait: a session reads the library and the document and opens the 40-input surface
// shader's panel (the module loaded once before).
void MaterialxOpenSurfacePanel(benchmark::State& state) {
    if (!VelBench::LoadModule()) {
        state.SkipWithError("cannot load the module");
        return;
    }
    const Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out;
        VelRmaSession session(out);
        std::string message;
        if (!session.LoadModule(VEL_MODULE_PATH, message) ||
            !session.LoadScene(fixture.Document.string(), message, {fixture.Library.string()}) ||
            !session.OpenEditor("S", message)) {
            state.SkipWithError(message.c_str());
            return;
        }
    }
    VelCatalogStore::Get().Reset();
}

} // namespace

BENCHMARK(MaterialxParseLibrary)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(MaterialxLoadLibrary)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(MaterialxOpenSurfacePanel)->Arg(300)->Unit(benchmark::kMillisecond);
