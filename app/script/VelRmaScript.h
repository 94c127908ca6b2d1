// Scripts of the reference host: a session of user actions and checks, one command a line.
//
//   # comment
//   open Glossy
//   drag shaderFrame/frame1/scalarSlider 0.2 0.3
//   expect-value Glossy roughness 300
//
// A line is split into words at blanks; a word in double quotes may hold blanks (inside it, a
// backslash before a quote or a backslash stands for that character). '#' outside quotes starts a
// comment. Parsing checks every command's name and number of arguments (the command table,
// app/script/VelRmaScriptCommands.h) before anything runs, so a
// script with a mistake on line 40 does not play its first 39 lines; so does a NUL character in
// a line, and a check's value nested deeper than VelRmaMaxValueDepth (app/script/VelRmaText.h).
// Any other byte is allowed: texts that are not UTF-8 are passed on as they are and shown escaped
// in messages. docs/script-language.md describes each command.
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
