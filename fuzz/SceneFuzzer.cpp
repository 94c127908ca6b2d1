// Scene files: a refusal names the file and leaves the scene and the catalog search path as they
// were; a scene that loads saves, loads again and saves to the same text; nothing stays alive.
#include "fuzz/FuzzSupport.h"

#include "app/scene/VelRmaSceneFile.h"
#include "host/system/VelCatalogStore.h"

#include <cstdint>

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Scenes of the seed corpus name the example catalogs as "catalogs".
    std::error_code ignored;
    // The overload with an error code reports a failure there instead of throwing, so a link that
    // cannot be made does not end the run.
    std::filesystem::create_directory_symlink(VEL_EXAMPLE_CATALOGS, fuzz::Folder() / "catalogs",
                                              ignored);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VelCatalogStore& store = VelCatalogStore::Get();
    // Emptying the store first also gives the search path a known state: the check after a refusal
    // expects it to be empty.
    store.Reset();
    const std::string path =
        fuzz::Write("scene.json", std::string(reinterpret_cast<const char*>(data), size));
    {
        // The scenes live in this block so that they are destroyed before RequireNothingAlive
        // counts objects.
        VelRmaScene scene;
        const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
        if (!loaded) {
            fuzz::Require(loaded.Message.rfind(path + ":", 0) == 0,
                          "the refusal does not name the file: " + loaded.Message);
            fuzz::Require(loaded.Message.find('\n') == std::string::npos,
                          "the refusal is not one line: " + loaded.Message);
            // The scene was new before the load, so unchanged means that it has no documents,
            // shaders or shader types.
            fuzz::Require(scene.GetDocuments().empty() && scene.GetShaders().empty() &&
                              scene.GetShaderTypeLibrary().GetTypes().empty(),
                          "a refused scene changed the model: " + loaded.Message);
            fuzz::Require(store.SearchPath().empty(), "a refused scene left a search path");
        } else {
            const std::string first = (fuzz::Folder() / "first.json").string();
            // The catalog path is handed from the load result to Save as an argument of its own,
            // next to the scene.
            const VelRmaSceneSaveResult saved =
                VelRmaSceneFile::Save(scene, first, loaded.CatalogPath);
            fuzz::Require(saved.Ok, "a loaded scene cannot be saved: " + saved.Message);
            VelRmaScene again;
            // Without this reset, the second load could find catalogs through the search path left
            // by the first, and a saved file with a wrong catalog path would pass.
            store.Reset();
            const VelRmaSceneLoadResult reloaded = VelRmaSceneFile::Load(first, again);
            fuzz::Require(reloaded.Ok, "a saved scene does not load: " + reloaded.Message);
            const std::string second = (fuzz::Folder() / "second.json").string();
            fuzz::Require(VelRmaSceneFile::Save(again, second, reloaded.CatalogPath).Ok,
                          "a reloaded scene cannot be saved");
            // The two saved files are compared, not the input, because a valid input may be laid
            // out differently from what Save writes.
            fuzz::Require(fuzz::Read(first) == fuzz::Read(second),
                          "saving, loading and saving again changes the text:\n" +
                              fuzz::Read(first) + "\n---\n" + fuzz::Read(second));
        }
    }
    store.Reset();
    // The count must be zero here, not just unchanged, so nothing kept from one input to the next
    // may be a counted object.
    fuzz::RequireNothingAlive();
    return 0;
}
