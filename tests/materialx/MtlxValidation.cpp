/*
 * Writes the library and document paths to a list file in the work folder, runs the checker script
 * on it under node through the shell, and turns the exit code and captured output into the result.
 * An empty node path ends the call as skipped before any file is written. The list is removed only
 * after pclose, since the child may read it until it exits.
 */
#include "tests/materialx/MtlxValidation.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot stand inside a single-quoted shell word, so each one closes the word,
    // adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

VelMtlxValidation VelMtlxValidate(const std::vector<std::string>& libraries,
                                  const std::vector<std::string>& documents,
                                  const std::string& work) {
    VelMtlxValidation result;
    const std::string node = VEL_NODE;
    if (node.empty()) {
        result.Skipped = true;
        result.Report = "node was not found when the build was configured: MaterialX's "
                        "validation is skipped (scripts/bootstrap.sh installs it)";
        return result;
    }
    const std::string list = (std::filesystem::path(work) / "mtlx-validate.list").string();
    {
        std::ofstream out(list, std::ios::binary);
        for (const std::string& library : libraries)
            out << "library " << library << "\n";
        for (const std::string& document : documents)
            out << "document " << document << "\n";
    }
    const std::string command = Quoted(node) + " " + Quoted(VEL_MTLX_VALIDATE) + " " +
                                Quoted(VEL_MATERIALX_NPM) + " check " + Quoted(list) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        result.Report = "cannot run " + command;
        return result;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Report.append(buffer, read);
    const int status = pclose(pipe);
    std::error_code ignored;
    std::filesystem::remove(list, ignored);
    // A child that did not exit normally gives -1, so it counts as neither skipped (77) nor valid
    // (0).
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Skipped = code == 77;
    result.Valid = code == 0;
    return result;
}
