// VelRmaSceneFormat: one kind of file a session's scene is read from and written to (the JSON
// scene file, the MaterialX document), and VelRmaSceneDocument, what a format keeps of a file it
// read so that the scene can be written back. VelRmaTypeLibraries reads the folders of shader-type
// definitions (--library) that scenes of every format are loaded with. The session picks a
// format by file kind through VelRmaSceneFormats (app/formats/VelRmaSceneFormats.h). See
// docs/architecture.md.
#pragma once

#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderTypeLibrary.h"
#include "host/system/VelCatalogStore.h"

#include <memory>
#include <string>
#include <vector>

/// What a file kind is called in messages, and the file name ending that names it.
struct VelRmaFileKind {
    /// "scene file", "MaterialX document".
    std::string Name;
    /// ".json", ".mtlx".
    std::string Extension;
};

/// The folders of shader-type definitions (node-definition libraries) a session reads once and
/// loads every scene with.
class VelRmaTypeLibraries {
public:
    virtual ~VelRmaTypeLibraries() = default;
    /// Reads the definitions of every folder; false, with `message` ("FILE:LINE:COLUMN: what is
    /// wrong"), and nothing new held, on any problem.
    virtual bool LoadFolders(const std::vector<std::string>& folders, std::string& message) = 0;
    /// Adds the shader types of the definitions read to `types` (those it has not already).
    virtual void AddShaderTypes(VelRmaShaderTypeLibrary& types) const = 0;
    /// The catalogs of the definitions read, held in memory; null when none was read.
    virtual std::shared_ptr<const VelCatalogSource> Catalogs() const = 0;
};

class VelRmaSceneFormat;

/// A file as its format read it: what the format keeps to write the scene back.
class VelRmaSceneDocument {
public:
    virtual ~VelRmaSceneDocument() = default;
    virtual const VelRmaSceneFormat& Format() const = 0;
    /// Catalogs the file itself holds, in memory; null when none.
    virtual std::shared_ptr<const VelCatalogSource> Catalogs() const { return nullptr; }
    /// Writes `scene` (the scene read with it, as edited since) to `path` in this format,
    /// atomically; false with `message` ("PATH: cannot be saved: why") when it cannot. On
    /// success `message` is empty, or says what of the replaced file could not be kept
    /// (VelRmaSceneSaveResult::Notice).
    /// `libraries` are the folders the session's scene was loaded with (absolute).
    virtual bool Save(const VelRmaScene& scene, const std::string& path,
                      const std::vector<std::string>& libraries, std::string& message) = 0;
};

class VelRmaSceneFormat {
public:
    virtual ~VelRmaSceneFormat() = default;
    virtual const VelRmaFileKind& Kind() const = 0;
    /// Reads the file at `path` into `scene`, an empty scene on entry: on success `scene` holds
    /// the scene read (the same object or a new one), the catalog store's search path is the
    /// one the file asks for, and the answer is what the format keeps of the file. On failure
    /// null, with `message` ("FILE:LINE:COLUMN: what is wrong"), and `scene` is left as it was.
    /// `libraries` reads the definition folders the file itself names.
    virtual std::unique_ptr<VelRmaSceneDocument> Load(const std::string& path,
                                                      VelRmaTypeLibraries& libraries,
                                                      std::unique_ptr<VelRmaScene>& scene,
                                                      std::string& message) const = 0;
    /// A document of this format for a scene read in another one, so that the scene can be
    /// saved in this format; null when the format writes back only files it read.
    virtual std::unique_ptr<VelRmaSceneDocument> NewDocument() const { return nullptr; }
};
