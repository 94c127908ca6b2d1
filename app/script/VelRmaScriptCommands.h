// The commands of the script language, in one table: name, arguments, usage, help and action.
// The script reader checks names and argument counts against it, the session plays each command
// through its action, and the command list of docs/script-language.md is made from it
// (VelRmaScriptCommandList; a test compares the two). The table is defined beside the session's
// actions (app/session/VelRmaSessionCommands.cpp). See docs/architecture.md.
#pragma once

#include <string>
#include <vector>

class VelDialog;
class VelRmaSession;
struct VelUserInputResult;

/// The part of the documentation's command list a command is listed in.
enum class VelRmaScriptSection { Editors, UserActions, History, Output, Checks };

struct VelRmaScriptCommandForm {
    const char* Name;
    int MinArguments;
    int MaxArguments; // -1: any number
    /// "drag PATH VALUE...": shown in messages and in the documentation.
    const char* Usage;
    VelRmaScriptSection Section;
    /// What it does, as the documentation's table says it (Markdown).
    const char* Help;
    /// A command of the session: plays it; false with `problem` when it failed.
    bool (VelRmaSession::*Run)(const std::vector<std::string>& arguments, std::string& problem);
    /// A user action (only these may be `refused`): the input on the widget at `path` below
    /// `root` (the first argument, resolved by the session), with the other arguments; false
    /// with `problem` when an argument is wrong, else true with what the input answered in
    /// `done`.
    bool (*Input)(VelDialog* root, const std::string& path,
                  const std::vector<std::string>& arguments, VelUserInputResult& done,
                  std::string& problem);
    /// The argument that is a check's JSON value (its depth is checked when the script is
    /// read), or -1.
    int JsonArgument;
};

/// Every command, in the order of the documentation.
const std::vector<VelRmaScriptCommandForm>& VelRmaScriptCommands();
/// The command named `name`, or null.
const VelRmaScriptCommandForm* VelRmaFindScriptCommand(const std::string& name);
/// The documentation's table of the commands of `section` (Markdown, one line per command).
std::string VelRmaScriptCommandList(VelRmaScriptSection section);
