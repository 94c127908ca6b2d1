/*
 * Chooses, by the extension of a path, which registered scene format reads or writes a file, and
 * words the refusal when none can. Formats and the kinds known without a format sit in two lists,
 * each searched in the order of registration for an exact match. Load and Save both start at
 * ForPath; when that leads nowhere, they build their message from KindOf, and Load adds the reason
 * AddMissing kept. One reader of type libraries is shared by every load, and it refuses all
 * folders until SetLibraries replaces it.
 */
#include "app/formats/VelRmaSceneFormats.h"

#include <filesystem>

namespace {

// Library folders when no format of the session reads them: each is refused with one message.
class NoLibraries final : public VelRmaTypeLibraries {
public:
    NoLibraries(std::string name, std::string why) : Name(std::move(name)), Why(std::move(why)) {}
    // Fails for an empty list too, just without the folder prefix. Given "libs" and the names set
    // by the constructor below, the message is "libs: cannot read shader-type libraries: no scene
    // format of this velrma reads them".
    bool LoadFolders(const std::vector<std::string>& folders, std::string& message) override {
        message = (folders.empty() ? std::string() : folders.front() + ": ") + "cannot read " +
                  Name + ": " + Why;
        return false;
    }
    void AddShaderTypes(VelRmaShaderTypeLibrary&) const override {}
    std::shared_ptr<const VelCatalogSource> Catalogs() const override { return nullptr; }

private:
    std::string Name;
    std::string Why;
};

std::string ExtensionOf(const std::string& path) {
    // The dot is part of the result and the case is kept: "gold.v2.mtlx" gives ".mtlx",
    // "GOLD.MTLX" gives ".MTLX" (a different kind to the lookups), and "gold" gives an empty
    // string.
    return std::filesystem::path(path).extension().string();
}

} // namespace

// The reader is set from the start because Load and Libraries() dereference it without a check.
VelRmaSceneFormats::VelRmaSceneFormats()
    : TypeLibraries(std::make_unique<NoLibraries>("shader-type libraries",
                                                  "no scene format of this velrma reads them")) {}

VelRmaSceneFormats::~VelRmaSceneFormats() = default;

void VelRmaSceneFormats::Add(std::unique_ptr<VelRmaSceneFormat> format) {
    // Order matters: the front entry is the fallback of ForPath.
    Formats.push_back(std::move(format));
}

void VelRmaSceneFormats::AddMissing(const VelRmaFileKind& kind, const std::string& libraries,
                                    const std::string& why) {
    Absent.push_back({kind, why});
    // A reader given by SetLibraries stays, whichever of the two calls comes first. Without one,
    // the latest call that names libraries decides the message.
    if (!libraries.empty() && !LibrariesGiven)
        TypeLibraries = std::make_unique<NoLibraries>(libraries, why);
}

void VelRmaSceneFormats::SetLibraries(std::unique_ptr<VelRmaTypeLibraries> libraries) {
    // This destroys the previous reader, so a reference taken earlier from Libraries() dangles.
    TypeLibraries = std::move(libraries);
    LibrariesGiven = true;
}

// The result points into Absent, so a later AddMissing can invalidate it.
const VelRmaSceneFormats::Missing* VelRmaSceneFormats::FindMissing(const std::string& path) const {
    const std::string extension = ExtensionOf(path);
    for (const Missing& missing : Absent)
        if (missing.Kind.Extension == extension)
            return &missing;
    return nullptr;
}

const VelRmaSceneFormat* VelRmaSceneFormats::ForPath(const std::string& path) const {
    const std::string extension = ExtensionOf(path);
    for (const auto& format : Formats)
        if (format->Kind().Extension == extension)
            return format.get();
    // A kind known to be missing must not reach the fallback. With a ".json" format added first
    // and ".mtlx" missing, "a.txt" gets the JSON format but "a.mtlx" gets null.
    if (FindMissing(path) || Formats.empty())
        return nullptr;
    return Formats.front().get();
}

VelRmaFileKind VelRmaSceneFormats::KindOf(const std::string& path) const {
    if (const Missing* missing = FindMissing(path))
        return missing->Kind;
    // Through the fallback, an unknown ending yields the first format's kind, with that format's
    // extension rather than the path's own.
    if (const VelRmaSceneFormat* format = ForPath(path))
        return format->Kind();
    return {"scene file", ExtensionOf(path)};
}

std::unique_ptr<VelRmaSceneDocument> VelRmaSceneFormats::Load(const std::string& path,
                                                              std::unique_ptr<VelRmaScene>& scene,
                                                              std::string& message) {
    if (const VelRmaSceneFormat* format = ForPath(path))
        return format->Load(path, *TypeLibraries, scene, message);
    // No format was found, so either the kind is a missing one, or no format was added at all and
    // the general reason applies.
    const Missing* missing = FindMissing(path);
    message = path + ": cannot read a " + KindOf(path).Name + ": " +
              (missing ? missing->Why : "this velrma reads no scene format");
    return nullptr;
}

bool VelRmaSceneFormats::Save(VelRmaSceneDocument* document, const VelRmaScene& scene,
                              const std::string& path, const std::vector<std::string>& libraries,
                              std::string& message) const {
    const VelRmaSceneFormat* format = ForPath(path);
    // Formats are compared by address: the document is used only if its Format() is the very
    // object held in Formats.
    if (document && format == &document->Format())
        return document->Save(scene, path, libraries, message);
    // A null NewDocument means the format cannot start a file from nothing, and control falls
    // through to the refusal. The fresh document is dropped after the save.
    if (std::unique_ptr<VelRmaSceneDocument> fresh = format ? format->NewDocument() : nullptr)
        return fresh->Save(scene, path, libraries, message);
    // A scene is written in the format it came from (a scene never loaded: the first format's).
    const VelRmaFileKind from = document          ? document->Format().Kind()
                                : Formats.empty() ? VelRmaFileKind{"scene file", ".json"}
                                                  : Formats.front()->Kind();
    message = path + ": cannot be saved: a " + from.Name + " is saved as a " + from.Name + " (" +
              from.Extension + "), not as a " + KindOf(path).Name;
    return false;
}
