#include "app/script/VelRmaScript.h"

#include "app/script/VelRmaText.h"

#include <sstream>

namespace {

struct CommandForm {
    const char* Name;
    int MinArguments;
    int MaxArguments; // -1: any number
    const char* Usage;
};

// Every command, with the arguments it takes.
const CommandForm Commands[] = {
    {"open", 1, 1, "open SHADER"},
    {"window", 1, 1, "window NUMBER"},
    {"close", 0, 1, "close [NUMBER]"},
    {"windows", 0, 0, "windows"},
    {"toggle", 1, 1, "toggle PATH"},
    {"check", 2, 2, "check PATH on|off"},
    {"type", 2, 2, "type PATH TEXT"},
    {"spin", 2, 2, "spin PATH VALUE"},
    {"step", 2, 2, "step PATH COUNT"},
    {"drag", 2, -1, "drag PATH VALUE..."},
    {"pick", 4, -1, "pick PATH RED GREEN BLUE [RED GREEN BLUE]..."},
    {"choose", 2, 2, "choose PATH LINE"},
    {"select", 1, -1, "select PATH [LINE]..."},
    {"image", 2, 2, "image PATH NAME"},
    {"press", 1, 1, "press PATH"},
    {"activate", 1, 1, "activate PATH"},
    {"ok", 1, 1, "ok PATH"},
    {"cancel", 1, 1, "cancel PATH"},
    {"close-dialog", 1, 1, "close-dialog PATH"},
    {"dump", 0, 2, "dump [text|json] [PATH]"},
    {"model", 1, 1, "model SHADER"},
    {"echo", 0, -1, "echo [TEXT]..."},
    {"expect", 3, 3, "expect PATH PROPERTY JSON-VALUE"},
    {"expect-value", 3, 3, "expect-value SHADER PARAMETER JSON-VALUE"},
    {"expect-connection", 3, 3, "expect-connection SHADER PARAMETER SHADER|none"},
    {"expect-windows", 1, 1, "expect-windows COUNT"},
    {"expect-missing", 1, 1, "expect-missing PATH"},
    {"refused", 1, -1, "refused ACTION [ARGUMENT]..."},
    {"undo", 0, 1, "undo [COUNT]"},
    {"redo", 0, 1, "redo [COUNT]"},
    {"reset", 2, 2, "reset SHADER PARAMETER"},
};

const CommandForm* FindForm(const std::string& name) {
    for (const CommandForm& form : Commands)
        if (name == form.Name)
            return &form;
    return nullptr;
}

// The actions that "refused" may wrap.
bool IsAction(const std::string& name) {
    static const char* const actions[] = {"toggle", "check",    "type",   "spin",   "step",
                                          "drag",   "pick",     "choose", "select", "image",
                                          "press",  "activate", "ok",     "cancel", "close-dialog"};
    for (const char* action : actions)
        if (name == action)
            return true;
    return false;
}

// Splits one line into words; false with `problem` set for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& problem) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    word += line[i++];
                else
                    word += d;
            }
            if (!closed) {
                problem = "a quoted word is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

std::string CheckArguments(const CommandForm& form, std::size_t count) {
    const int given = static_cast<int>(count);
    if (given < form.MinArguments || (form.MaxArguments >= 0 && given > form.MaxArguments))
        return std::string("wrong number of arguments; usage: ") + form.Usage;
    return "";
}

} // namespace

std::string VelRmaScriptUsage(const std::string& name) {
    const CommandForm* form = FindForm(name);
    return form ? form->Usage : "";
}

VelRmaScriptParseResult VelRmaParseScript(const std::string& text, const std::string& path) {
    VelRmaScriptParseResult result;
    result.Script.Path = path;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& problem) {
        result.Ok = false;
        result.Message = path + ":" + std::to_string(number) + ": " + problem;
        result.Script.Commands.clear();
        return result;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words;
        std::string problem;
        // A NUL would end the word wherever the word is used as a C string: "Surface\0junk"
        // must not open Surface.
        if (line.find('\0') != std::string::npos)
            return fail("a NUL character (byte 0) in the line");
        if (!SplitWords(line, words, problem))
            return fail(problem);
        if (words.empty())
            continue;
        VelRmaScriptCommand command;
        command.Line = number;
        command.Name = words[0];
        command.Arguments.assign(words.begin() + 1, words.end());
        const CommandForm* form = FindForm(command.Name);
        if (!form)
            return fail("unknown command '" + command.Name + "'");
        problem = CheckArguments(*form, command.Arguments.size());
        if (!problem.empty())
            return fail(problem);
        if (command.Name == "refused") {
            const CommandForm* action = FindForm(command.Arguments[0]);
            if (!action || !IsAction(command.Arguments[0]))
                return fail("'" + command.Arguments[0] + "' is no user action");
            problem = CheckArguments(*action, command.Arguments.size() - 1);
            if (!problem.empty())
                return fail(problem);
        }
        if (command.Name == "expect" || command.Name == "expect-value") {
            const std::size_t depth = VelRmaJsonDepth(command.Arguments[2]);
            if (depth > VelRmaMaxValueDepth)
                return fail("the value is nested " + std::to_string(depth) + " deep; at most " +
                            std::to_string(VelRmaMaxValueDepth) +
                            " levels of arrays and objects are allowed");
        }
        result.Script.Commands.push_back(std::move(command));
    }
    result.Ok = true;
    return result;
}

VelRmaScriptParseResult VelRmaParseScriptFile(const std::string& path) {
    std::string text, why;
    if (!VelRmaReadFile(path, text, why)) {
        VelRmaScriptParseResult result;
        result.Message = path + ": cannot read the script: " + why;
        return result;
    }
    return VelRmaParseScript(text, path);
}
