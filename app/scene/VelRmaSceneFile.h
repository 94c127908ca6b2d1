// VelRmaSceneFile: material scenes in files (JSON, see docs/scene-format.md): loading a file into
// a VelRmaScene, and saving a scene as a file that loads back to the same model.
//
//   VelRmaScene scene;
//   VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load("scenes/demo.json", scene);
//   if (!loaded)
//       std::cerr << loaded.Message << "\n"; // "scenes/demo.json:12:7: unknown key 'valeu' ..."
//   ...
//   VelRmaSceneSaveResult saved =
//       VelRmaSceneFile::Save(scene, "scenes/demo.json", loaded.CatalogPath);
//
// Loading checks the whole file before the scene is touched and reports the first problem as one
// line "FILE:LINE:COLUMN: what is wrong" (1-based, columns in characters). Saving writes a
// temporary file beside the target and renames it over the target, so that a failure leaves an
// existing file as it was and no temporary file behind.
#pragma once

#include "host/model/VelRmaScene.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// The catalog search path of a scene file: its entries as the file writes them, and the folder
/// that relative entries are relative to (the folder of the scene file).
struct VelRmaSceneCatalogPath {
    /// The entries, in order; each absolute or relative to BaseFolder.
    std::vector<std::string> Entries;
    /// An absolute folder; empty: the current folder.
    std::string BaseFolder;

    /// The folders the entries name, in order: absolute entries as written, relative ones joined
    /// to BaseFolder, each lexically normalised.
    std::vector<std::string> Directories() const;
};

/// What saving keeps of the file a scene was read from: its text, whose layout, member order and
/// values a save keeps wherever the scene still holds the same, and the id of each shader in it,
/// which the shader keeps while no other shader has it.
struct VelRmaSceneFileText {
    std::string Text;
    std::map<const VelRmaShaderObject*, std::string> Ids;
};

struct VelRmaSceneLoadResult {
    bool Ok = false;
    /// Empty on success; otherwise "FILE:LINE:COLUMN: what is wrong" (for a file that cannot be
    /// read, or a scene that is not empty, "FILE: what is wrong"). Only a regular file is read
    /// (see VelRmaReadFile): "FILE: cannot be read: it is a FIFO".
    std::string Message;
    /// The scene's catalog search path (on success).
    VelRmaSceneCatalogPath CatalogPath;
    /// The node-definition library folders of its "libraries" entry (on success).
    VelRmaSceneCatalogPath Libraries;
    /// The file's text and shader ids (on success), for Save.
    VelRmaSceneFileText File;

    explicit operator bool() const { return Ok; }
};

struct VelRmaSceneSaveResult {
    bool Ok = false;
    /// Empty on success; otherwise "FILE: cannot be saved: why".
    std::string Message;
    /// On success, what of the replaced file could not be kept, or empty: "FILE: saved, but its
    /// owner (user 0) could not be kept: Operation not permitted".
    std::string Notice;

    explicit operator bool() const { return Ok; }
};

/// Reads the node-definition libraries of a scene file's "libraries" entry: given their folders
/// (absolute, in order), adds the shader types they define to `types` (each with its origin, see
/// VelRmaShaderTypeLibrary::Add), or answers false with `message` saying why (one line, with the
/// library file's place).
using VelRmaSceneLibraryReader = std::function<bool(
    const std::vector<std::string>& folders, VelRmaShaderTypeLibrary& types, std::string& message)>;

class VelRmaSceneFile {
public:
    /// Reads the scene file at `path` into `scene`, which must be empty (no document, shader or
    /// shader type). On success the catalog store's search path is the scene's catalog path and
    /// every catalog that a shader or shader type names has been loaded without error. On
    /// failure `scene` is unchanged (it is built once, and what was built before the problem is
    /// given back), the store's search path is as it was, and Message names the first problem
    /// found. `libraries`, when given, is called once with the folders of the
    /// file's "libraries" entry (none when it has no such entry), and the types it answers are
    /// added to the scene before the file's own; a file with the entry and no `libraries` is
    /// refused.
    static VelRmaSceneLoadResult Load(const std::string& path, VelRmaScene& scene,
                                      const VelRmaSceneLibraryReader& libraries = {});

    /// Writes `scene` to `path` in the scene format, with `catalogPath` as its catalog search
    /// path: absolute entries as they are, relative ones rewritten relative to the folder of
    /// `path` so that they name the same folders (unchanged when `path` lies in BaseFolder). The
    /// file is first written in full to a temporary file in the folder of `path`, then renamed
    /// over `path`. Refused, before anything is written, when the scene could not be loaded back
    /// as it is (a connection cycle, a connection the shader's output cannot feed, a number that
    /// is not finite, a text that is not UTF-8, an empty name, two parameters of one shader
    /// with one name...). Only a regular file is replaced: when `path` is a symbolic link to
    /// one, the link is kept and the file it leads to is replaced; an empty `path`, a link that
    /// leads to no file, and a folder, FIFO, device node or socket at `path` are refused.
    /// On any failure an existing file at `path` is left as it was and the temporary file is
    /// removed.
    /// `libraries`, when not empty, are written as the file's "libraries" entry (relative entries
    /// rewritten as those of the catalog path) instead of the types that come from them.
    /// `previous`, when given, is the file the scene was read from (Load's File): shaders keep
    /// their ids, and the text keeps its layout, member order and the text of every value the
    /// save does not change (VelRmaSceneWriter::KeepLayout), so that a save after a few edits
    /// changes only their lines. It is updated to the text written.
    static VelRmaSceneSaveResult Save(const VelRmaScene& scene, const std::string& path,
                                      const VelRmaSceneCatalogPath& catalogPath,
                                      const VelRmaSceneCatalogPath& libraries = {},
                                      VelRmaSceneFileText* previous = nullptr);

    /// Writes `text` to `path` as Save writes a scene: in full to a temporary file in the folder
    /// of `path` (through a symbolic link, the file it names), flushed and given the mode, owner
    /// and group of the file it replaces, then renamed over it. Refused as Save refuses what is
    /// not a regular file. On any failure an existing file is left as it was and the temporary
    /// file is removed. Other formats (MaterialX) save through it. On POSIX systems, besides:
    /// - an existing file the user may not write (access(2), so the file's own permissions and
    ///   not only its folder's decide) is refused: "you may not write it: Permission denied".
    ///   Root may write any file, and so may replace a read-only one;
    /// - an owner or group that the user may not give the new file is said in Notice, the save
    ///   going ahead (an unprivileged user can keep only groups they belong to);
    /// - a file with other hard links is written in place, so that every link holds the new
    ///   text: its old text is first copied beside it (".NAME.bak-..."), written back when
    ///   writing fails, and the copy removed (kept and named in the message only when even
    ///   that fails);
    /// - temporary files (".NAME.tmp-PID-...") that earlier saves of the same file left when they
    ///   were stopped part way, by processes no longer running, are removed.
    static VelRmaSceneSaveResult WriteAtomically(const std::string& path, const std::string& text);
};
