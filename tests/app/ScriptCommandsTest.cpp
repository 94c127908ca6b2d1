// The script commands' table as velrma uses it: the reader takes exactly its commands with their
// numbers of arguments and answers their usage lines, `refused` wraps only its user actions, and
// the command list of docs/script-language.md is the table's.
#include "app/script/VelRmaScript.h"
#include "app/script/VelRmaScriptCommands.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ScriptCommands = LedgerTest;

std::string Parsed(const std::string& line) {
    const VelRmaScriptParseResult parsed = VelRmaParseScript(line + "\n", "s.velrma");
    return parsed.Ok ? "ok" : parsed.Message;
}

// A line of `name` with `count` arguments (each a number, so that every command reads them).
std::string Line(const std::string& name, int count) {
    std::string line = name;
    for (int i = 0; i < count; ++i)
        line += " 1";
    return line;
}

// What velrma answers for a command given too few or too many arguments: these lines are part
// of its messages and stay as they are.
TEST_F(ScriptCommands, WrongArgumentCountsAnswerTheUsageLine) {
    const struct {
        const char* Line;
        const char* Usage;
    } cases[] = {
        {"open", "open SHADER"},
        {"window", "window NUMBER"},
        {"close 1 2", "close [NUMBER]"},
        {"windows 1", "windows"},
        {"toggle", "toggle PATH"},
        {"check a", "check PATH on|off"},
        {"type a", "type PATH TEXT"},
        {"spin a", "spin PATH VALUE"},
        {"step a", "step PATH COUNT"},
        {"drag a", "drag PATH VALUE..."},
        {"pick a 1 2", "pick PATH RED GREEN BLUE [RED GREEN BLUE]..."},
        {"choose a", "choose PATH LINE"},
        {"select", "select PATH [LINE]..."},
        {"image a", "image PATH NAME"},
        {"press", "press PATH"},
        {"activate a b", "activate PATH"},
        {"ok", "ok PATH"},
        {"cancel", "cancel PATH"},
        {"close-dialog", "close-dialog PATH"},
        {"dump a b c", "dump [text|json] [PATH]"},
        {"model", "model SHADER"},
        {"expect a b", "expect PATH PROPERTY JSON-VALUE"},
        {"expect-value a b", "expect-value SHADER PARAMETER JSON-VALUE"},
        {"expect-connection a b", "expect-connection SHADER PARAMETER SHADER|none"},
        {"expect-windows", "expect-windows COUNT"},
        {"expect-missing", "expect-missing PATH"},
        {"refused", "refused ACTION [ARGUMENT]..."},
        {"refused press", "press PATH"},
        {"refused check a", "check PATH on|off"},
        {"undo 1 2", "undo [COUNT]"},
        {"redo 1 2", "redo [COUNT]"},
        {"reset a", "reset SHADER PARAMETER"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string("s.velrma:1: wrong number of arguments; usage: ") + c.Usage,
                  Parsed(c.Line))
            << c.Line;
        const std::string name = std::string(c.Line).substr(0, std::string(c.Line).find(' '));
        if (name != "refused") {
            EXPECT_EQ(c.Usage, VelRmaScriptUsage(name));
        }
    }
    EXPECT_EQ("s.velrma:1: unknown command 'opne'", Parsed("opne Surface"));
    EXPECT_EQ("", VelRmaScriptUsage("opne"));
}

// Every command of the table is read with its smallest and largest number of arguments, and
// refused one argument short or over; `refused` takes exactly the user actions.
TEST_F(ScriptCommands, TheReaderTakesTheTablesCommands) {
    ASSERT_FALSE(VelRmaScriptCommands().empty());
    for (const VelRmaScriptCommandForm& form : VelRmaScriptCommands()) {
        SCOPED_TRACE(form.Name);
        // Each command is played either by the session or as a user input, never both.
        EXPECT_NE(form.Run == nullptr, form.Input == nullptr);
        EXPECT_EQ(&form, VelRmaFindScriptCommand(form.Name));
        const int most = form.MaxArguments < 0 ? form.MinArguments + 4 : form.MaxArguments;
        // A `pick` takes whole colours; a `refused` takes a command (below).
        const bool pickCounts = std::string(form.Name) == "pick";
        const bool wraps = std::string(form.Name) == "refused";
        for (int count = form.MinArguments; count <= most && !wraps; ++count)
            if (!pickCounts || (count - 1) % 3 == 0) {
                EXPECT_EQ("ok", Parsed(Line(form.Name, count))) << count;
            }
        const std::string usage =
            std::string("s.velrma:1: wrong number of arguments; usage: ") + form.Usage;
        if (form.MinArguments > 0) {
            EXPECT_EQ(usage, Parsed(Line(form.Name, form.MinArguments - 1)));
        }
        if (form.MaxArguments >= 0) {
            EXPECT_EQ(usage, Parsed(Line(form.Name, form.MaxArguments + 1)));
        }
        const std::string wrapped =
            Parsed(Line(std::string("refused ") + form.Name, std::max(form.MinArguments, 1)));
        if (form.Input) {
            EXPECT_EQ("ok", wrapped);
        } else {
            EXPECT_EQ(std::string("s.velrma:1: '") + form.Name + "' is no user action", wrapped);
        }
    }
    // The checks' values are read as JSON, and refused deeper than the scripts allow.
    const std::string deep(65, '[');
    for (const char* check : {"expect a b ", "expect-value a b "})
        EXPECT_EQ("s.velrma:1: the value is nested 65 deep; at most 64 levels of arrays and "
                  "objects are allowed",
                  Parsed(check + deep))
            << check;
    EXPECT_EQ("ok", Parsed("expect-connection a b " + deep));
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The "## Commands" part of docs/script-language.md lists the table's commands: each section's
// table is the one made from the command table, and no other line there lists a command.
TEST_F(ScriptCommands, TheDocumentationListsTheTable) {
    const std::string doc = ReadFile(VEL_SCRIPT_LANGUAGE_DOC);
    const std::size_t begin = doc.find("\n## Commands\n");
    ASSERT_NE(std::string::npos, begin) << VEL_SCRIPT_LANGUAGE_DOC;
    const std::size_t end = doc.find("\n## ", begin + 1);
    const std::string commands =
        doc.substr(begin, end == std::string::npos ? end : end + 1 - begin);

    std::string rows, listed;
    for (VelRmaScriptSection section :
         {VelRmaScriptSection::Editors, VelRmaScriptSection::UserActions,
          VelRmaScriptSection::History, VelRmaScriptSection::Output, VelRmaScriptSection::Checks}) {
        const std::string table = VelRmaScriptCommandList(section);
        EXPECT_NE(std::string::npos, commands.find("\n" + table + "\n"))
            << "docs/script-language.md should hold this table:\n"
            << table;
        rows += table.substr(table.find("|---|---|\n") + 10);
    }
    std::istringstream lines(commands);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("| `", 0) == 0)
            listed += line + "\n";
    EXPECT_EQ(rows, listed);
}

} // namespace
