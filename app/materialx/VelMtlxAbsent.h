// What velrma has of MaterialX when it is built without it (VEL_MATERIALX=OFF, as the Windows
// build is, for want of a pugixml there): the two classes the session uses, with the same calls,
// that hold nothing and refuse every MaterialX document and library with one message.
#pragma once

#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderTypeLibrary.h"
#include "host/system/VelCatalogStore.h"

#include <memory>
#include <string>
#include <vector>

struct VelMtlxDefinition {};

class VelMtlxLibrary {
public:
    /// False, with `message` saying that this build reads no MaterialX libraries.
    bool LoadFolders(const std::vector<std::string>& folders, std::string& message);
    /// Always empty.
    const std::vector<std::unique_ptr<VelMtlxDefinition>>& Definitions() const { return Defs; }
    /// Adds nothing.
    void AddShaderTypes(VelRmaShaderTypeLibrary&) const {}
    /// Null.
    std::shared_ptr<const VelCatalogSource> Catalogs() const { return nullptr; }

private:
    std::vector<std::unique_ptr<VelMtlxDefinition>> Defs;
};

class VelMtlxDocument {
public:
    /// Null, with `message` ("PATH: ...") saying that this build reads no MaterialX documents.
    static std::unique_ptr<VelMtlxDocument> Load(const std::string& path,
                                                 const VelMtlxLibrary& library,
                                                 std::unique_ptr<VelRmaScene>& scene,
                                                 std::string& message);
    std::shared_ptr<const VelCatalogSource> Catalogs() const { return nullptr; }
    bool Save(const std::string& path, std::string& message);
};
