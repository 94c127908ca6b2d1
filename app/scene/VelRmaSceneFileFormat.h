// VelRmaSceneFileFormat: the scene file (JSON, docs/scene-format.md) as a scene format: read with
// VelRmaSceneFile::Load, its catalog path and "libraries" entry kept, and written back with
// VelRmaSceneFile::Save, naming the session's libraries too so that the file loads alone. It
// writes any scene, also one read in another format. See docs/architecture.md.
#pragma once

#include "app/formats/VelRmaSceneFormat.h"

class VelRmaSceneFileFormat final : public VelRmaSceneFormat {
public:
    /// "scene file", ".json".
    const VelRmaFileKind& Kind() const override;
    std::unique_ptr<VelRmaSceneDocument> Load(const std::string& path,
                                              VelRmaTypeLibraries& libraries,
                                              std::unique_ptr<VelRmaScene>& scene,
                                              std::string& message) const override;
    /// A document with no catalog path and no libraries of its own.
    std::unique_ptr<VelRmaSceneDocument> NewDocument() const override;
};
