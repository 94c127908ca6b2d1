/*
 * Turns script text into a list of commands, or stops at the first bad line with one message; no
 * command is run here. Text from a file and text from the caller take the same path: a line is
 * split into words, its first word is looked up in the command table, and the arguments are
 * checked against the entry found. A command joins the list once its line has passed, and a
 * failure empties the list, so a caller never receives part of a script.
 */
#include "app/script/VelRmaScript.h"

#include "app/script/VelRmaScriptCommands.h"
#include "app/script/VelRmaText.h"

#include <sstream>

namespace {

// Splits one line into words; false with `problem` set for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& problem) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A # starts a comment only where a word could begin, so a#b stays one word.
        if (c == '#')
            break;
        std::string word;
        // A quote opens a quoted word only at the word's start: ab"c d" gives the two words ab"c
        // and d". The closing quote ends the word even with no blank after it, and "" gives an
        // empty word.
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept, so \n reaches the command as two
                // characters.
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

// An empty answer means that the count fits the form.
std::string CheckArguments(const VelRmaScriptCommandForm& form, std::size_t count) {
    const int given = static_cast<int>(count);
    if (given < form.MinArguments || (form.MaxArguments >= 0 && given > form.MaxArguments))
        return std::string("wrong number of arguments; usage: ") + form.Usage;
    return "";
}

} // namespace

std::string VelRmaScriptUsage(const std::string& name) {
    const VelRmaScriptCommandForm* form = VelRmaFindScriptCommand(name);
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
        const VelRmaScriptCommandForm* form = VelRmaFindScriptCommand(command.Name);
        if (!form)
            return fail("unknown command '" + command.Name + "'");
        problem = CheckArguments(*form, command.Arguments.size());
        if (!problem.empty())
            return fail(problem);
        // The name after "refused" must be a user action, and the rest is counted as that action's
        // own arguments: "refused drag PATH VALUE" has three arguments, of which drag is checked
        // with two. Reading Arguments[0] relies on the table asking for at least one argument
        // here.
        if (command.Name == "refused") {
            const VelRmaScriptCommandForm* action = VelRmaFindScriptCommand(command.Arguments[0]);
            if (!action || !action->Input)
                return fail("'" + command.Arguments[0] + "' is no user action");
            problem = CheckArguments(*action, command.Arguments.size() - 1);
            if (!problem.empty())
                return fail(problem);
        }
        if (form->JsonArgument >= 0) {
            const std::size_t depth =
                VelRmaJsonDepth(command.Arguments[static_cast<std::size_t>(form->JsonArgument)]);
            // A depth equal to the limit still passes.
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
        // Ok keeps its default of false, and the message has no line number because no line was
        // read.
        VelRmaScriptParseResult result;
        result.Message = path + ": cannot read the script: " + why;
        return result;
    }
    return VelRmaParseScript(text, path);
}
