#include "app/scene/VelRmaSceneFile.h"

#include "app/scene/VelPositionedJson.h"
#include "app/scene/VelRmaSceneReader.h"
#include "app/scene/VelRmaSceneWriter.h"
#include "app/script/VelRmaText.h"
#include "host/system/VelCatalogStore.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Lexically normal, without a trailing separator (except for a root).
fs::path Normal(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

fs::path AbsoluteFolder(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
    return Normal(error ? folder : absolute);
}

// The file that saving to `path` replaces or creates: `path` itself, or the file a symbolic link
// leads to. False with `why` when it is nothing a save may replace: an empty path, a link that
// leads to no file, a folder, a device node, a FIFO or a socket, so that nothing but a regular
// file is ever turned into one.
bool SaveTarget(const std::string& path, fs::path& target, std::string& why) {
    if (path.empty()) {
        why = "the file name is empty";
        return false;
    }
    target = fs::path(path);
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        const fs::path resolved = fs::canonical(target, error);
        if (error) {
            why = "it is a symbolic link that leads to no file";
            return false;
        }
        target = resolved;
    }
    if (!target.has_filename()) {
        why = "the path names no file";
        return false;
    }
    const fs::file_status existing = fs::status(target, error);
    if (!error && existing.type() != fs::file_type::regular &&
        existing.type() != fs::file_type::not_found) {
        why = VelRmaNotARegularFile(existing.type());
        return false;
    }
    return true;
}

std::string SystemError() {
    return std::generic_category().message(errno);
}

bool ReadFile(const std::string& path, std::string& text, std::string& why) {
    if (VelRmaReadFile(path, text, why))
        return true;
    why = "cannot be read: " + why;
    return false;
}

std::string Located(const std::string& path, const VelPositionedJson& json, std::size_t offset,
                    const std::string& message) {
    const VelPositionedJson::Place place = json.PlaceOf(offset);
    return path + ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column) + ": " +
           message;
}

bool IsEmpty(const VelRmaScene& scene) {
    return scene.GetDocuments().empty() && scene.GetShaders().empty() &&
           scene.GetShaderTypeLibrary().GetTypes().empty();
}

// Writes `text` to a new file in `folder` and answers its path; empty, with `why`, on failure
// (no file is then left behind).
fs::path WriteTemporary(const fs::path& folder, const std::string& stem, const std::string& text,
                        std::string& why) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = folder / ("." + stem + ".tmp-" + std::to_string(random()) + "-" +
                                             std::to_string(counter++));
        errno = 0;
        // "x": fails when the name exists, so nothing of someone else's is overwritten.
        std::FILE* file = std::fopen(temporary.string().c_str(), "wbx");
        if (!file) {
            if (errno == EEXIST)
                continue;
            why = "cannot create a temporary file in " + folder.string() + ": " + SystemError();
            return fs::path();
        }
        bool written =
            std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
#if defined(__unix__) || defined(__APPLE__)
        written = written && fsync(fileno(file)) == 0;
#endif
        if (!written)
            why = "cannot write " + temporary.string() + ": " + SystemError();
        if (std::fclose(file) != 0 && written) {
            written = false;
            why = "cannot write " + temporary.string() + ": " + SystemError();
        }
        if (!written) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return fs::path();
        }
        return temporary;
    }
    why = "cannot create a temporary file in " + folder.string() + ": every name tried exists";
    return fs::path();
}

} // namespace

std::vector<std::string> VelRmaSceneCatalogPath::Directories() const {
    std::vector<std::string> directories;
    for (const std::string& entry : Entries) {
        const fs::path path(entry);
        directories.push_back(
            Normal(path.is_absolute() || BaseFolder.empty() ? path : fs::path(BaseFolder) / path)
                .string());
    }
    return directories;
}

VelRmaSceneLoadResult VelRmaSceneFile::Load(const std::string& path, VelRmaScene& scene,
                                            const VelRmaSceneLibraryReader& libraries) {
    VelRmaSceneLoadResult result;
    if (!IsEmpty(scene)) {
        result.Message = path + ": the scene to load into is not empty";
        return result;
    }
    std::string text;
    std::string why;
    if (!ReadFile(path, text, why)) {
        result.Message = path + ": " + why;
        return result;
    }

    VelCatalogStore& store = VelCatalogStore::Get();
    const std::vector<std::string> previousPath = store.SearchPath();
    bool pathSet = false;
    bool building = false;
    VelPositionedJson json;
    try {
        if (!json.Parse(std::move(text))) {
            result.Message =
                Located(path, json, json.ErrorOffset(), "malformed JSON: " + json.Error());
            return result;
        }
        VelRmaSceneReader reader(json, AbsoluteFolder(fs::path(path).parent_path()).string());
        try {
            // The scene is built once, checking everything on the way; a problem met part way
            // gives back what was built, so that the caller's scene is empty again as it was.
            VelRmaSceneCatalogPath catalogPath = reader.ReadCatalogPath(true);
            VelRmaShaderTypeLibrary types;
            const VelRmaSceneCatalogPath& folders = reader.GetLibraries();
            const std::size_t at = folders.Entries.empty() ? 0 : reader.GetLibraryOffsets().front();
            std::string why;
            if (!libraries && !folders.Entries.empty())
                throw VelRmaSceneProblem{at, "this program reads no node-definition libraries"};
            if (libraries && !libraries(folders.Directories(), types, why))
                throw VelRmaSceneProblem{at, "the libraries cannot be loaded: " + why};
            store.SetSearchPath(catalogPath.Directories());
            pathSet = true;
            building = true;
            for (std::size_t i = 0; i < types.GetTypes().size(); ++i)
                scene.GetShaderTypeLibrary().Add(types.GetTypes()[i], types.GetOrigins()[i]);
            reader.Build(scene, true);
            building = false;
            result.CatalogPath = std::move(catalogPath);
            result.Libraries = folders;
        } catch (const VelRmaSceneProblem& problem) {
            result.Message = Located(path, json, problem.Offset, problem.Message);
        }
    } catch (const std::bad_alloc&) {
        result.Message = path + ": cannot be loaded: out of memory";
    } catch (const std::exception& failure) {
        result.Message = path + ": cannot be loaded: " + failure.what();
    }
    result.Ok = result.Message.empty();
    if (!result.Ok && building)
        scene.Clear();
    if (!result.Ok && pathSet)
        store.SetSearchPath(previousPath);
    return result;
}

VelRmaSceneSaveResult VelRmaSceneFile::Save(const VelRmaScene& scene, const std::string& path,
                                            const VelRmaSceneCatalogPath& catalogPath,
                                            const VelRmaSceneCatalogPath& libraries) {
    VelRmaSceneSaveResult result;
    auto fail = [&](const std::string& why) {
        result.Message = path + ": cannot be saved: " + why;
        return result;
    };
    try {
        fs::path target;
        std::string refused;
        if (!SaveTarget(path, target, refused))
            return fail(refused);
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        const fs::path absoluteFolder = AbsoluteFolder(folder);

        // Relative entries keep naming the same folders from the new file's folder.
        auto rewrite = [&](const VelRmaSceneCatalogPath& folders) {
            std::vector<std::string> entries;
            const bool sameFolder = !folders.BaseFolder.empty() &&
                                    Normal(fs::path(folders.BaseFolder)) == absoluteFolder;
            const std::vector<std::string> directories = folders.Directories();
            for (std::size_t i = 0; i < folders.Entries.size(); ++i) {
                const fs::path entry(folders.Entries[i]);
                if (entry.is_absolute() || sameFolder) {
                    entries.push_back(folders.Entries[i]);
                    continue;
                }
                const fs::path directory = AbsoluteFolder(directories[i]);
                const fs::path relative = directory.lexically_relative(absoluteFolder);
                entries.push_back(relative.empty() ? directory.string() : relative.string());
            }
            return entries;
        };
        const std::vector<std::string> entries = rewrite(catalogPath);

        std::string text;
        std::string why;
        if (!VelRmaSceneWriter::Write(scene, entries, text, why, rewrite(libraries)))
            return fail(why);
        {
            VelPositionedJson json;
            if (!json.Parse(text))
                return fail("the text made is not JSON: " + json.Error());
            VelRmaSceneReader reader(json, absoluteFolder.string());
            try {
                reader.ReadCatalogPath(false);
                VelRmaScene trial;
                // The types of libraries are not in the text: they come from the libraries.
                const VelRmaShaderTypeLibrary& library = scene.GetShaderTypeLibrary();
                for (std::size_t i = 0; i < library.GetTypes().size(); ++i)
                    if (!library.GetOrigins()[i].empty())
                        trial.GetShaderTypeLibrary().Add(library.GetTypes()[i],
                                                         library.GetOrigins()[i]);
                reader.Build(trial, false);
            } catch (const VelRmaSceneProblem& problem) {
                return fail("the file would not load back: " + problem.Message);
            }
        }

        const VelRmaSceneSaveResult written = WriteAtomically(path, text);
        if (!written)
            return written;
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
    result.Ok = true;
    return result;
}

VelRmaSceneSaveResult VelRmaSceneFile::WriteAtomically(const std::string& path,
                                                       const std::string& text) {
    VelRmaSceneSaveResult result;
    auto fail = [&](const std::string& why) {
        result.Message = path + ": cannot be saved: " + why;
        return result;
    };
    try {
        fs::path target;
        std::string why;
        if (!SaveTarget(path, target, why))
            return fail(why);
        std::error_code error;
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        const fs::path temporary = WriteTemporary(folder, target.filename().string(), text, why);
        if (temporary.empty())
            return fail(why);
        // Removes the temporary file on every way out but the rename.
        struct Remover {
            fs::path Path;
            ~Remover() {
                std::error_code ignored;
                if (!Path.empty())
                    fs::remove(Path, ignored);
            }
        } remover{temporary};
        // The new file gets the permissions of the one it replaces.
        if (fs::is_regular_file(target, error))
            fs::permissions(temporary, fs::status(target, error).permissions(), error);
        fs::rename(temporary, target, error);
        if (error)
            return fail("cannot replace the file: " + error.message());
        remover.Path.clear();
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
    result.Ok = true;
    return result;
}
