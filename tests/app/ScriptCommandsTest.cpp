// The script commands' table as velrma uses it: the reader takes exactly its commands with their
// numbers of arguments and answers their usage lines, `refused` wraps only its user actions, and
// the command list of docs/script-language.md is the table's; each command, played by a session on
// the example scene, does its own action.
#include "app/script/VelRmaScript.h"
#include "app/script/VelRmaScriptCommands.h"
#include "app/session/VelRmaSession.h"
#include "host/system/VelCatalogStore.h"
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

// Plays `script` on the example scene with the module loaded: "ok", or the message of the
// first command that failed; `out` gets what the session printed.
std::string Played(const std::string& script, std::string* out = nullptr) {
    VelCatalogStore::Get().Reset();
    std::ostringstream printed;
    std::string message;
    {
        VelRmaSession session(printed);
        const VelRmaScriptParseResult parsed = VelRmaParseScript(script, "s.velrma");
        if (!parsed.Ok)
            message = parsed.Message;
        else if (!session.LoadModule(VEL_MODULE_PATH, message) ||
                 !session.LoadScene(VEL_EXAMPLES "/materials.json", message) ||
                 !session.Run(parsed.Script, message))
            ;
        else
            message = "ok";
    }
    VelCatalogStore::Get().Reset();
    if (out)
        *out = printed.str();
    return message;
}

// Each user action reaches its own input: a command routed to another's would leave the model
// or the panel otherwise than the checks after it ask.
TEST_F(ScriptCommands, EachUserActionDoesItsOwnInput) {
    const struct {
        const char* Action;
        const char* Script;
    } cases[] = {
        {"toggle", "open Surface\ntoggle frame[1]/booleanCheck\nexpect-value Surface glossy false"},
        {"check", "open Surface\ncheck frame[1]/booleanCheck on\nexpect-value Surface glossy true\n"
                  "check frame[1]/booleanCheck off\nexpect-value Surface glossy false"},
        {"type", "open Surface\ntype frame[10]/frame/stringEditor \"Walnut table\"\n"
                 "expect-value Surface caption \"Walnut table\""},
        {"spin",
         "open Surface\nspin frame[5]/scalarSpinner 45\nexpect-value Surface angle 0.7853982"},
        {"step", "open Surface\nstep frame[12]/xSpinner 2\nexpect-value Surface offset [4,0,1]\n"
                 "step frame[12]/xSpinner -1\nexpect-value Surface offset [2,0,1]"},
        {"drag", "open Legs\ndrag frame[2]/scalarSlider 0.1 0.3\nexpect-value Legs roughness 0.3"},
        {"pick", "open Legs\npick frame[3]/colorSlider 1 1 0 0.5 0.25 0\n"
                 "expect-value Legs sheen [0.5,0.25,0,1]"},
        {"choose", "open Surface\nchoose frame[6]/integerCombo 3\nexpect-value Surface finish 3"},
        {"image", "open Surface\nimage frame[11]/textureSelector walnut.jpg\n"
                  "expect-value Surface map walnut.jpg"},
        {"press, select, ok", "open Legs\npress parameterButton2\n"
                              "select connectionDialog/shaderSelector 1\nok connectionDialog\n"
                              "expect-connection Legs roughness Checker"},
        {"activate", "open Legs\nactivate parameterButton2/connectionMenu2/connectItem\n"
                     "expect connectionDialog title \"Connect roughness\""},
        {"cancel", "open Legs\npress parameterButton2\ncancel connectionDialog\n"
                   "expect-missing connectionDialog\nexpect-connection Legs roughness none"},
        {"close-dialog", "open Legs\npress parameterButton2\nclose-dialog connectionDialog\n"
                         "expect-missing connectionDialog\nexpect-connection Legs roughness none"},
        {"refused", "open Surface\nrefused pick frame[9]/colorSlider 1 0 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ("ok", Played(c.Script)) << c.Action;
}

// The session's own commands: what each prints or changes.
TEST_F(ScriptCommands, EachSessionCommandDoesItsOwnWork) {
    const struct {
        const char* Command;
        const char* Script;
        const char* Printed; // null: not checked
    } cases[] = {
        {"echo", "echo two \"words here\"", "two words here\n"},
        {"windows", "open Surface\nopen Legs\nwindows", "1: Surface\n2: Legs\n"},
        {"window, close",
         "open Surface\nopen Legs\nwindow 1\nclose\nwindows\nclose 1\n"
         "expect-windows 0",
         "1: Legs\n"},
        {"model", "model Legs", nullptr},
        {"dump", "open Legs\ndump parameterLabel1",
         "VelDlgLabel \"parameterLabel1\" title=\"Tint\" "
         "shortHelp=\"The colour of the surface\" "
         "grid={row=0, column=0, rowSpan=1, columnSpan=1, "
         "justification=0x5a}\n"},
        {"undo, redo",
         "open Legs\ndrag frame[2]/scalarSlider 0.3\nundo\n"
         "expect-value Legs roughness 0.6\nredo\nexpect-value Legs roughness 0.3",
         ""},
        {"reset",
         "open Legs\ndrag frame[2]/scalarSlider 0.3\nreset Legs roughness\n"
         "expect frame[2]/scalarSlider value 0.5",
         ""},
        {"expect-missing", "open Legs\nexpect-missing frame[9]", ""},
    };
    for (const auto& c : cases) {
        std::string printed;
        EXPECT_EQ("ok", Played(c.Script, &printed)) << c.Command;
        if (c.Printed) {
            EXPECT_EQ(c.Printed, printed) << c.Command;
        }
    }
    std::string printed;
    ASSERT_EQ("ok", Played("model Legs", &printed));
    EXPECT_EQ(0u, printed.rfind("shader Legs (catalog ", 0)) << printed;
}

} // namespace
