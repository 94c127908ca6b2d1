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
#define VEL_POSIX_SAVE 1
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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
// (no file is then left behind). `kind` is "tmp" for a file that replaces the target, "bak" for
// a copy of the target's old text.
fs::path WriteTemporary(const fs::path& folder, const std::string& name, const std::string& text,
                        std::string& why, const char* kind = "tmp") {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
#ifdef VEL_POSIX_SAVE
    const std::string process = std::to_string(getpid());
#else
    const std::string process = "0";
#endif
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary =
            folder / ("." + name + "." + kind + "-" + process + "-" +
                      std::to_string(random() % 1000000000u) + std::to_string(counter++));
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
#ifdef VEL_POSIX_SAVE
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

// Removes the file at Path on every way out unless Path was cleared.
struct Remover {
    fs::path Path;
    ~Remover() {
        std::error_code ignored;
        if (!Path.empty())
            fs::remove(Path, ignored);
    }
};

#ifdef VEL_POSIX_SAVE

// The names of temporary files: ".NAME.tmp-PID-NUMBER", beside the file NAME they replace.
std::string TemporaryPrefix(const std::string& name) {
    return "." + name + ".tmp-";
}

// Removes the temporary files that earlier saves of `name` in `folder` left when they were
// stopped part way: those whose process no longer runs. A save running in another process
// keeps its own.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = file.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
            rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long process = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (process <= 0 || process == getpid() ||
            (kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH))
            continue;
        struct stat status {};
        if (lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid()) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

// Writes `text` over the file open as `descriptor` from its start, cutting it to the text's size.
bool WriteInPlace(int descriptor, const std::string& text) {
    if (lseek(descriptor, 0, SEEK_SET) != 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return ftruncate(descriptor, static_cast<off_t>(text.size())) == 0 && fsync(descriptor) == 0;
}

// Saves over a file that has other hard links: renaming would cut it from them, so the text is
// written into the file itself. Its old text is first copied beside it; when writing fails the
// old text is written back and the copy removed, and when even that fails the copy is kept and
// named in `why`.
bool SaveInPlace(const fs::path& target, const fs::path& folder, const std::string& text,
                 std::string& why) {
    std::string old;
    if (!VelRmaReadFile(target.string(), old, why)) {
        why = "cannot read it to keep a copy: " + why;
        return false;
    }
    const fs::path copy = WriteTemporary(folder, target.filename().string(), old, why, "bak");
    if (copy.empty())
        return false;
    Remover remover{copy};
    const int descriptor = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        why = "cannot write it: " + SystemError();
        return false;
    }
    bool ok = WriteInPlace(descriptor, text);
    if (!ok) {
        why = "cannot write it in place (it has other hard links): " + SystemError();
        if (!WriteInPlace(descriptor, old)) {
            why += "; its old text is kept in " + copy.string();
            remover.Path.clear();
        }
    }
    if (close(descriptor) != 0 && ok) {
        ok = false;
        why = "cannot write it in place (it has other hard links): " + SystemError();
    }
    return ok;
}

// Gives the new file `temporary` the mode, owner and group of `existing`, the file it is to
// replace; answers what could not be kept, or "".
std::string KeepAttributes(const fs::path& temporary, const struct stat& existing) {
    chmod(temporary.c_str(), existing.st_mode & 07777);
    if (chown(temporary.c_str(), existing.st_uid, existing.st_gid) == 0)
        return std::string();
    const std::string owner = SystemError();
    struct stat made {};
    stat(temporary.c_str(), &made);
    if (made.st_gid != existing.st_gid &&
        chown(temporary.c_str(), static_cast<uid_t>(-1), existing.st_gid) == 0) {
        made.st_gid = existing.st_gid;
    }
    // chown may clear the set-user and set-group bits: the mode is set again.
    chmod(temporary.c_str(), existing.st_mode & 07777);
    std::string lost;
    if (made.st_uid != existing.st_uid)
        lost = "owner (user " + std::to_string(existing.st_uid) + ")";
    if (made.st_gid != existing.st_gid)
        lost += (lost.empty() ? "" : " and ") + std::string("group (group ") +
                std::to_string(existing.st_gid) + ")";
    return lost.empty() ? std::string() : "its " + lost + " could not be kept: " + owner;
}

#endif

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
            result.File.Ids = reader.ShaderIds();
            result.File.Text = json.GetText();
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
                                            const VelRmaSceneCatalogPath& libraries,
                                            VelRmaSceneFileText* previous) {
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
        if (!VelRmaSceneWriter::Write(scene, entries, text, why, rewrite(libraries),
                                      previous ? &previous->Ids : nullptr))
            return fail(why);
        const std::vector<std::string> libraryEntries = rewrite(libraries);
        // A type the file can bring back: one of the scene's own (written in the file) or one
        // from a library the file names. A type defined elsewhere (a MaterialX document's own
        // definitions and nodegraph interfaces) would be missing when the file is read.
        const std::vector<std::string> libraryFolders = libraries.Directories();
        auto named = [&](const std::string& origin) {
            if (origin.empty())
                return true;
            const fs::path file = AbsoluteFolder(origin);
            for (const std::string& folder : libraryFolders) {
                const fs::path relative = file.lexically_relative(AbsoluteFolder(folder));
                if (!relative.empty() && *relative.begin() != "..")
                    return true;
            }
            return false;
        };
        // Reads `candidate` into a new scene as Load would, and writes that scene again into
        // `canonical`: false, with `problem`, when it would not load.
        auto reread = [&](const std::string& candidate, VelPositionedJson::Json* canonical,
                          std::string& problem) {
            VelPositionedJson json;
            if (!json.Parse(candidate)) {
                problem = "the text made is not JSON: " + json.Error();
                return false;
            }
            VelRmaSceneReader reader(json, absoluteFolder.string());
            VelRmaScene trial;
            try {
                reader.ReadCatalogPath(false);
                // The types of libraries are not in the text: they come from the libraries.
                const VelRmaShaderTypeLibrary& library = scene.GetShaderTypeLibrary();
                for (std::size_t i = 0; i < library.GetTypes().size(); ++i)
                    if (!library.GetOrigins()[i].empty() && named(library.GetOrigins()[i]))
                        trial.GetShaderTypeLibrary().Add(library.GetTypes()[i],
                                                         library.GetOrigins()[i]);
                reader.Build(trial, false);
            } catch (const VelRmaSceneProblem& failure) {
                problem = "the file would not load back: " + failure.Message;
                const VelRmaShaderTypeLibrary& library = scene.GetShaderTypeLibrary();
                for (std::size_t i = 0; i < library.GetTypes().size(); ++i)
                    if (!named(library.GetOrigins()[i]) &&
                        failure.Message.find("'" + library.GetTypes()[i].Name + "'") !=
                            std::string::npos) {
                        problem += " ('" + library.GetTypes()[i].Name + "' is defined in " +
                                   library.GetOrigins()[i] +
                                   ", which a scene file cannot name: save the scene in the format "
                                   "it was read from)";
                        break;
                    }
                return false;
            }
            if (!canonical)
                return true;
            const std::map<const VelRmaShaderObject*, std::string> ids = reader.ShaderIds();
            std::string again;
            VelPositionedJson parsed;
            if (!VelRmaSceneWriter::Write(trial, entries, again, problem, libraryEntries, &ids) ||
                !parsed.Parse(again))
                return false;
            *canonical = parsed.Root();
            return true;
        };
        VelPositionedJson::Json made;
        if (!reread(text, previous && !previous->Text.empty() ? &made : nullptr, why))
            return fail(why);
        VelPositionedJson original;
        if (previous && !previous->Text.empty() && original.Parse(previous->Text)) {
            // The file's own layout, where it reads as the same scene: first the old text with
            // only what changed (also what the writer would leave out as said anyway), then with
            // nothing the old text lacks, then with what that left out, then with everything new.
            VelPositionedJson fresh;
            fresh.Parse(text);
            const std::vector<std::string> none;
            std::vector<std::string> needed;
            const struct Attempt {
                const std::vector<std::string>* Adding;
                bool KeepOld;
            } attempts[] = {{&none, true}, {&none, false}, {&needed, false}, {nullptr, false}};
            for (const Attempt& attempt : attempts) {
                const std::vector<std::string>* adding = attempt.Adding;
                std::string kept = VelRmaSceneWriter::KeepLayout(
                    previous->Text, original, fresh.Root(), adding, attempt.KeepOld);
                VelPositionedJson::Json read;
                std::string ignored;
                if (!reread(kept, &read, ignored))
                    continue;
                const std::vector<std::string> differences =
                    VelRmaSceneWriter::Differences(read, made);
                if (differences.empty()) {
                    text = std::move(kept);
                    break;
                }
                if (adding == &none && !attempt.KeepOld)
                    needed = differences;
            }
        }

        const VelRmaSceneSaveResult written = WriteAtomically(path, text);
        if (!written)
            return written;
        result.Notice = written.Notice;
        if (previous)
            previous->Text = text;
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
#ifdef VEL_POSIX_SAVE
        struct stat existing {};
        const bool exists = stat(target.c_str(), &existing) == 0;
        RemoveStaleTemporaries(folder, target.filename().string());
        if (exists) {
            // The folder's permissions let a rename replace a file its owner made read-only:
            // the file's own decide. (For root, access() allows writing whatever the mode.)
            if (access(target.c_str(), W_OK) != 0)
                return fail("you may not write it: " + SystemError());
            if (existing.st_nlink > 1) {
                if (!SaveInPlace(target, folder, text, why))
                    return fail(why);
                result.Ok = true;
                return result;
            }
        }
#endif
        const fs::path temporary = WriteTemporary(folder, target.filename().string(), text, why);
        if (temporary.empty())
            return fail(why);
        Remover remover{temporary};
#ifdef VEL_POSIX_SAVE
        if (exists) {
            const std::string lost = KeepAttributes(temporary, existing);
            if (!lost.empty())
                result.Notice = path + ": saved, but " + lost;
        }
#else
        // The new file gets the permissions of the one it replaces.
        if (fs::is_regular_file(target, error))
            fs::permissions(temporary, fs::status(target, error).permissions(), error);
#endif
        fs::rename(temporary, target, error);
        if (error) {
            result.Notice.clear();
            return fail("cannot replace the file: " + error.message());
        }
        remover.Path.clear();
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
    result.Ok = true;
    return result;
}
