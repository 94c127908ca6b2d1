/*
 * Loads, creates and saves scenes kept as JSON scene files. Load fills the caller's scene through
 * VelRmaSceneFile and, on success, returns a document holding the file's search path, libraries
 * and text. A later Save on that document passes all three back to the writer, so the document is
 * what links reading to writing. A new document starts with them empty. Failure shows as a null
 * document or as false, with the reason in the message.
 */
#include "app/scene/VelRmaSceneFileFormat.h"

#include "app/scene/VelRmaSceneFile.h"

#include <filesystem>

namespace {

class SceneFileDocument final : public VelRmaSceneDocument {
public:
    SceneFileDocument(const VelRmaSceneFormat& format, VelRmaSceneCatalogPath catalogPath,
                      VelRmaSceneCatalogPath libraries, VelRmaSceneFileText file = {})
        : Of(format), CatalogPath(std::move(catalogPath)), Libraries(std::move(libraries)),
          File(std::move(file)) {}

    const VelRmaSceneFormat& Format() const override { return Of; }

    bool Save(const VelRmaScene& scene, const std::string& path,
              const std::vector<std::string>& libraries, std::string& message) override {
        // The session's libraries are named by the file too, so that it loads alone.
        VelRmaSceneCatalogPath named = Libraries;
        // Paths are compared as written, not on disk: "lib//a" matches "lib/a", but "lib/../lib/a"
        // does not. The merge goes into a copy, so the document's own list stays as read.
        for (const std::string& folder : libraries) {
            bool known = false;
            for (const std::string& entry : named.Directories())
                known = known || std::filesystem::path(entry) == std::filesystem::path(folder);
            if (!known)
                named.Entries.push_back(folder);
        }
        const VelRmaSceneSaveResult saved =
            VelRmaSceneFile::Save(scene, path, CatalogPath, named, &File);
        // A successful save may leave a notice here, so callers must judge by the returned bool,
        // not by whether the message is empty.
        message = saved ? saved.Notice : saved.Message;
        return static_cast<bool>(saved);
    }

private:
    // Held by reference: the format must outlive its documents.
    const VelRmaSceneFormat& Of;
    // The file's catalog search path and its "libraries" entry, as read.
    VelRmaSceneCatalogPath CatalogPath;
    VelRmaSceneCatalogPath Libraries;
    // The file as read (then as last saved): saves keep its layout and shader ids.
    VelRmaSceneFileText File;
};

} // namespace

const VelRmaFileKind& VelRmaSceneFileFormat::Kind() const {
    static const VelRmaFileKind kind{"scene file", ".json"};
    return kind;
}

std::unique_ptr<VelRmaSceneDocument>
VelRmaSceneFileFormat::Load(const std::string& path, VelRmaTypeLibraries& libraries,
                            std::unique_ptr<VelRmaScene>& scene, std::string& message) const {
    // The file's own libraries join those the session read before.
    auto readLibraries = [&libraries](const std::vector<std::string>& folders,
                                      VelRmaShaderTypeLibrary& types, std::string& why) {
        // A file that names no folders skips the loading step but still gets the shader types
        // added.
        if (!folders.empty() && !libraries.LoadFolders(folders, why))
            return false;
        libraries.AddShaderTypes(types);
        return true;
    };
    // The scene is filled in place, so the caller must pass a non-null pointer.
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, *scene, readLibraries);
    if (!loaded) {
        message = loaded.Message;
        return nullptr;
    }
    return std::make_unique<SceneFileDocument>(*this, loaded.CatalogPath, loaded.Libraries,
                                               loaded.File);
}

std::unique_ptr<VelRmaSceneDocument> VelRmaSceneFileFormat::NewDocument() const {
    return std::make_unique<SceneFileDocument>(*this, VelRmaSceneCatalogPath{},
                                               VelRmaSceneCatalogPath{});
}
