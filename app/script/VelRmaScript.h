// Scripts of the reference host: a session of user actions and checks, one command a line
// (docs/script-language.md). Reading checks every line against the command table
// (VelRmaScriptCommands.h) before anything runs. See docs/architecture.md.
#pragma once

#include <string>
#include <vector>

struct VelRmaScriptCommand {
    int Line = 0;
    std::string Name;
    std::vector<std::string> Arguments;
};

struct VelRmaScript {
    std::string Path;
    std::vector<VelRmaScriptCommand> Commands;
};

struct VelRmaScriptParseResult {
    bool Ok = false;
    /// "FILE:LINE: what is wrong" when not Ok.
    std::string Message;
    VelRmaScript Script;
};

/// Reads and checks the script file `path`. Only a regular file is read (VelRmaReadFile): a
/// folder, FIFO or device gives "PATH: cannot read the script: it is a folder".
VelRmaScriptParseResult VelRmaParseScriptFile(const std::string& path);
/// Checks the script text `text`; `path` only names it in messages.
VelRmaScriptParseResult VelRmaParseScript(const std::string& text, const std::string& path);

/// The usage line of command `name` ("" for an unknown command).
std::string VelRmaScriptUsage(const std::string& name);
