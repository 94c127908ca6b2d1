// The MaterialX document as a scene format (.mtlx, docs/materialx.md): VelMtlxTypeLibraries, the
// session's node-definition libraries (VelMtlxLibrary), and VelMtlxSceneFormat, which reads
// documents with their definitions (VelMtlxDocument) and writes back only documents it read.
// See docs/architecture.md.
#pragma once

#include "app/formats/VelRmaSceneFormat.h"
#include "app/materialx/VelMtlxLibrary.h"

class VelMtlxTypeLibraries final : public VelRmaTypeLibraries {
public:
    bool LoadFolders(const std::vector<std::string>& folders, std::string& message) override;
    void AddShaderTypes(VelRmaShaderTypeLibrary& types) const override;
    /// The definitions' catalogs; null while none was read.
    std::shared_ptr<const VelCatalogSource> Catalogs() const override;
    const VelMtlxLibrary& Library() const { return Definitions; }

private:
    VelMtlxLibrary Definitions;
};

class VelMtlxSceneFormat final : public VelRmaSceneFormat {
public:
    /// Reads documents with the definitions of `library`, which must outlive it.
    explicit VelMtlxSceneFormat(const VelMtlxLibrary& library) : Library(library) {}
    /// "MaterialX document", ".mtlx".
    const VelRmaFileKind& Kind() const override;
    /// VelMtlxDocument::Load; the document's shader types come from the format's library and the
    /// document itself, so `libraries` is not asked. On success the catalog store's search path
    /// is empty: the document's catalogs are held in memory.
    std::unique_ptr<VelRmaSceneDocument> Load(const std::string& path,
                                              VelRmaTypeLibraries& libraries,
                                              std::unique_ptr<VelRmaScene>& scene,
                                              std::string& message) const override;

private:
    const VelMtlxLibrary& Library;
};
