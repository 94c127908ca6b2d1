/*
 * Fits VelMtlxDocument and VelMtlxLibrary to the interfaces through which the session handles any
 * scene format. Loading reads the scene and its document together, gives the scene to the caller
 * and wraps the document in a MtlxSceneDocument, which passes later saves and catalog requests on
 * to it. The node definitions come from the library the format was built with, which
 * VelMtlxTypeLibraries fills from folders.
 */
#include "app/materialx/VelMtlxFormat.h"

#include "app/materialx/VelMtlxDocument.h"

namespace {

class MtlxSceneDocument final : public VelRmaSceneDocument {
public:
    MtlxSceneDocument(const VelRmaSceneFormat& format, std::unique_ptr<VelMtlxDocument> document)
        : Of(format), Document(std::move(document)) {}

    const VelRmaSceneFormat& Format() const override { return Of; }
    std::shared_ptr<const VelCatalogSource> Catalogs() const override {
        return Document->Catalogs();
    }
    // The document holds the scene it was read into: it writes that one back.
    bool Save(const VelRmaScene&, const std::string& path, const std::vector<std::string>&,
              std::string& message) override {
        return Document->Save(path, message);
    }

private:
    // Only a reference, so the format must outlive each document it loads.
    const VelRmaSceneFormat& Of;
    std::unique_ptr<VelMtlxDocument> Document;
};

} // namespace

bool VelMtlxTypeLibraries::LoadFolders(const std::vector<std::string>& folders,
                                       std::string& message) {
    return Definitions.LoadFolders(folders, message);
}

void VelMtlxTypeLibraries::AddShaderTypes(VelRmaShaderTypeLibrary& types) const {
    Definitions.AddShaderTypes(types);
}

std::shared_ptr<const VelCatalogSource> VelMtlxTypeLibraries::Catalogs() const {
    // An empty library answers null, not a source without catalogs, so a caller can tell that
    // nothing was read.
    return Definitions.Definitions().empty() ? nullptr : Definitions.Catalogs();
}

const VelRmaFileKind& VelMtlxSceneFormat::Kind() const {
    static const VelRmaFileKind kind{"MaterialX document", ".mtlx"};
    return kind;
}

std::unique_ptr<VelRmaSceneDocument> VelMtlxSceneFormat::Load(const std::string& path,
                                                              VelRmaTypeLibraries&,
                                                              std::unique_ptr<VelRmaScene>& scene,
                                                              std::string& message) const {
    std::unique_ptr<VelRmaScene> read;
    std::unique_ptr<VelMtlxDocument> document = VelMtlxDocument::Load(path, Library, read, message);
    if (!document)
        return nullptr;
    // Moving the pointer leaves the scene at its address, which the document goes on using. The
    // search path below changes only once the load has succeeded.
    scene = std::move(read);
    VelCatalogStore::Get().SetSearchPath({});
    return std::make_unique<MtlxSceneDocument>(*this, std::move(document));
}
