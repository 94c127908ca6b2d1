// What the benchmarks share: the module loaded once, catalog folders written to a temporary
// place, a dump of a widget tree that names each widget by its toolkit class, so that a tree
// built by the module and one built directly with the toolkit can be compared, and the counting
// of the instructions of the timed parts when run under callgrind.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VEL_BENCH_CALLGRIND 1
#endif

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogDump.h"
#include "host/objects/VelMetaClass.h"
#include "host/objects/VelModuleLoader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace VelBench {

/// Loads the module once; answers whether it is loaded.
inline bool LoadModule() {
    static const bool loaded = VelModuleLoader::Load(VEL_MODULE_PATH).Module != nullptr;
    return loaded;
}

/// A folder under the temporary directory, emptied when made and removed with the object.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name)
        : Path(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(Path / file, std::ios::binary) << text;
    }
    std::string String() const { return Path.string(); }
    const std::filesystem::path& GetPath() const { return Path; }

private:
    std::filesystem::path Path;
};

/// The toolkit class of a widget: its own class, or the nearest metaclass base of the toolkit's
/// framework (a module frame counts as the toolkit frame it derives).
inline std::string ToolkitClass(const VelDialog* widget) {
    for (const VelMetaClass* meta = widget->GetMetaObject(); meta; meta = meta->GetBase())
        if (std::strcmp(meta->GetFramework(), VEL_DLG_FRAMEWORK) == 0)
            return meta->GetName();
    return widget->IsA();
}

/// The text dump of VelDialogDump, with toolkit classes instead of IsA().
inline std::string ToolkitDump(const VelDialog* root) {
    return VelDialogDump::Text(root, &ToolkitClass);
}

/// The first line where two dumps differ, both versions, for an error message.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t lineA = a.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = lineA == std::string::npos ? 0 : lineA + 1;
    auto line = [start](const std::string& text) {
        const std::size_t end = text.find('\n', start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    };
    return "module: " + line(a) + " | toolkit: " + line(b);
}

/// Counts the instructions of the timed parts of one benchmark run when the benchmarks run under
/// `valgrind --tool=callgrind --collect-atstart=no` (as scripts/bench.sh does); does nothing
/// otherwise. Each run leaves one callgrind dump described as "<name> iterations=<count>", so
/// instructions per iteration are read without the noise of a shared machine's caches.
class InstructionCount {
public:
    explicit InstructionCount(std::string name) : Name(std::move(name)) {}
    ~InstructionCount() {
        Stop();
#ifdef VEL_BENCH_CALLGRIND
        const std::string description = Name + " iterations=" + std::to_string(Iterations);
        CALLGRIND_DUMP_STATS_AT(description.c_str());
#endif
    }
    InstructionCount(const InstructionCount&) = delete;
    InstructionCount& operator=(const InstructionCount&) = delete;

    /// Around each timed part: Start counts one more iteration.
    void Start() {
        ++Iterations;
        Toggle(true);
    }
    void Stop() {
        Toggle(false);
    }

private:
    void Toggle(bool on) {
        if (on == Counting)
            return;
        Counting = on;
#ifdef VEL_BENCH_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }

    std::string Name;
    long Iterations = 0;
    bool Counting = false;
};

} // namespace VelBench
