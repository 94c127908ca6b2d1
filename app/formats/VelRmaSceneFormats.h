// VelRmaSceneFormats: the scene formats of one session, by file kind (the file name's ending),
// and the shader-type libraries they share. The first format added reads and writes every kind
// no other format names. A kind can be known without a format (a part the build left out): its
// files and libraries are then refused with one message. See docs/architecture.md.
//
//   std::unique_ptr<VelRmaSceneFormats> formats = VelRmaSceneFormats::Built();
//   auto scene = std::make_unique<VelRmaScene>();
//   auto document = formats->Load("gold.mtlx", scene, message);
//   ... edit the scene ...
//   formats->Save(document.get(), *scene, "gold.mtlx", {}, message);
#pragma once

#include "app/formats/VelRmaSceneFormat.h"

#include <memory>
#include <string>
#include <vector>

class VelRmaSceneFormats {
public:
    VelRmaSceneFormats();
    ~VelRmaSceneFormats();
    VelRmaSceneFormats(const VelRmaSceneFormats&) = delete;
    VelRmaSceneFormats& operator=(const VelRmaSceneFormats&) = delete;

    /// The formats of this build: the scene file (JSON, every kind but .mtlx) and the MaterialX
    /// document (.mtlx) with its node-definition libraries, or, built without MaterialX,
    /// SceneFileOnly().
    static std::unique_ptr<VelRmaSceneFormats> Built();
    /// The scene file alone; MaterialX documents and libraries are a kind known but refused:
    /// "PATH: cannot read a MaterialX document: this velrma was built without MaterialX ...".
    static std::unique_ptr<VelRmaSceneFormats> SceneFileOnly();

    /// Adds `format` for its kind (the first one added: for every kind no format names).
    void Add(std::unique_ptr<VelRmaSceneFormat> format);
    /// Makes `kind` known without a format: loading a file of that kind answers "PATH: cannot
    /// read a KIND: WHY", saving in it is refused, and, unless SetLibraries gave a reader,
    /// reading library folders answers "FOLDER: cannot read LIBRARIES: WHY".
    void AddMissing(const VelRmaFileKind& kind, const std::string& libraries,
                    const std::string& why);
    /// The reader of shader-type library folders that every format loads with.
    void SetLibraries(std::unique_ptr<VelRmaTypeLibraries> libraries);

    /// The format of the file at `path`: the one of its kind, else the first added; null for a
    /// kind known without a format, and when none was added.
    const VelRmaSceneFormat* ForPath(const std::string& path) const;
    /// What the file kind of `path` is called ("scene file" for a kind no format names).
    VelRmaFileKind KindOf(const std::string& path) const;
    VelRmaTypeLibraries& Libraries() { return *TypeLibraries; }

    /// Reads `path` with the format of its kind (VelRmaSceneFormat::Load); null with `message`
    /// for a kind known without a format.
    std::unique_ptr<VelRmaSceneDocument>
    Load(const std::string& path, std::unique_ptr<VelRmaScene>& scene, std::string& message);
    /// Writes `scene` to `path` in the format of its kind: through `document` (what was kept of
    /// the file it was read from; may be null) when that is its format, else as a new document
    /// of that format. False with `message` ("PATH: cannot be saved: why") when it cannot be
    /// written, and when the format writes back only files it read ("a scene file is saved as a
    /// scene file (.json), not as a MaterialX document").
    bool Save(VelRmaSceneDocument* document, const VelRmaScene& scene, const std::string& path,
              const std::vector<std::string>& libraries, std::string& message) const;

private:
    struct Missing {
        VelRmaFileKind Kind;
        std::string Why;
    };
    const Missing* FindMissing(const std::string& path) const;

    std::vector<std::unique_ptr<VelRmaSceneFormat>> Formats;
    std::vector<Missing> Absent;
    std::unique_ptr<VelRmaTypeLibraries> TypeLibraries;
    bool LibrariesGiven = false;
};
