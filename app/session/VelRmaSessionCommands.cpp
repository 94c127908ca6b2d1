// The table of script commands (app/script/VelRmaScriptCommands.h), with the user-input call of
// each user action.
#include "app/script/VelRmaScriptCommands.h"

#include "app/script/VelRmaText.h"
#include "app/session/VelRmaSession.h"

#include "host/dialog/VelUserInput.h"

namespace {

using Arguments = std::vector<std::string>;

// A user action whose arguments are the widget's path alone.
template <VelUserInputResult (*Call)(VelDialog*, const std::string&)>
bool OnPath(VelDialog* root, const std::string& path, const Arguments&, VelUserInputResult& done,
            std::string&) {
    // Every adapter here has this signature, so one field of the command table can hold any of
    // them. The result has two levels: false means the arguments could not be read and nothing was
    // done to the widget, while true means the call was made and what it answered is in `done`. A
    // caller must look at `done` even after true.
    done = Call(root, path);
    return true;
}

// A user action with one text after the path.
template <VelUserInputResult (*Call)(VelDialog*, const std::string&, const std::string&)>
bool WithText(VelDialog* root, const std::string& path, const Arguments& arguments,
              VelUserInputResult& done, std::string&) {
    // `arguments[0]` is the path as the script wrote it, so the text is at index 1. There is no
    // size test here: the index relies on the count having been held to the exactly two arguments
    // that the rows using this template ask for.
    done = Call(root, path, arguments[1]);
    return true;
}

// A user action with one whole number after the path.
template <VelUserInputResult (*Call)(VelDialog*, const std::string&, int)>
bool WithInteger(VelDialog* root, const std::string& path, const Arguments& arguments,
                 VelUserInputResult& done, std::string& problem) {
    int number = 0;
    // The number is read before the widget is touched, so text that is no whole number ends the
    // command without any input being played.
    if (!VelRmaScriptInteger(arguments[1], number, problem))
        return false;
    done = Call(root, path, number);
    return true;
}

// Turns the words into the wanted state. The comparison is exact, so `On` or `1` is turned down
// with a problem before the widget is reached.
bool Check(VelDialog* root, const std::string& path, const Arguments& arguments,
           VelUserInputResult& done, std::string& problem) {
    if (arguments[1] != "on" && arguments[1] != "off") {
        problem = "check takes on or off, not '" + arguments[1] + "'";
        return false;
    }
    // Only "on" and "off" get this far, so a false comparison here can only mean "off".
    done = VelUserInput::SetCheckButton(root, path, arguments[1] == "on");
    return true;
}

// Gathers all the positions first and hands them over in a single call, so that they form one
// drag. `drag P 0.1 0.5 0.9` passes {0.1, 0.5, 0.9}; if the last were unreadable, the first two
// would not be played either.
bool Drag(VelDialog* root, const std::string& path, const Arguments& arguments,
          VelUserInputResult& done, std::string& problem) {
    std::vector<double> positions;
    // Starts at 1 to step over the path. The table row asks for at least two arguments, which is
    // what gives the drag at least one position.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        double value = 0;
        if (!VelRmaScriptNumber(arguments[i], value, problem))
            return false;
        positions.push_back(value);
    }
    done = VelUserInput::DragSlider(root, path, positions);
    return true;
}

// Reads the flat list of numbers in threes and passes all the colours in one call, in script
// order, as for a drag.
bool Pick(VelDialog* root, const std::string& path, const Arguments& arguments,
          VelUserInputResult& done, std::string& problem) {
    // The path is not part of a colour, hence the minus one: 7 arguments leave 6 numbers, two
    // colours, while 6 arguments leave 5, with remainder 2, and are turned down. A path alone
    // would leave 0 and pass this test; the minimum of 4 in the table row is what rules out an
    // empty list of colours.
    if ((arguments.size() - 1) % 3 != 0) {
        problem = "pick takes colours of three numbers each";
        return false;
    }
    std::vector<VelRmaColor> colors;
    // The bound keeps the whole triple inside the list: with 7 arguments `i` takes 1 and 4, then
    // stops at 7. It is written as a sum because `size() - 2` is unsigned and would wrap round for
    // a list shorter than two.
    for (std::size_t i = 1; i + 2 < arguments.size(); i += 3) {
        double r = 0, g = 0, b = 0;
        // The tests stop at the first component that cannot be read, so `problem` is not
        // overwritten by a later one.
        if (!VelRmaScriptNumber(arguments[i], r, problem) ||
            !VelRmaScriptNumber(arguments[i + 1], g, problem) ||
            !VelRmaScriptNumber(arguments[i + 2], b, problem))
            return false;
        // Script numbers are read as double; the casts make the rounding to float explicit, since
        // a braced list does not accept that narrowing silently.
        colors.push_back({static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)});
    }
    done = VelUserInput::PickColor(root, path, colors);
    return true;
}

// Unlike a drag, this accepts a path with nothing after it: the loop then does not run and the
// empty list is passed on, which is how a script clears the selection. Lines keep the script's
// order and any repeats, so `select P 2 0` passes {2, 0}.
bool Select(VelDialog* root, const std::string& path, const Arguments& arguments,
            VelUserInputResult& done, std::string& problem) {
    std::vector<int> lines;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        int line = 0;
        if (!VelRmaScriptInteger(arguments[i], line, problem))
            return false;
        lines.push_back(line);
    }
    done = VelUserInput::SelectListLines(root, path, lines);
    return true;
}

using Section = VelRmaScriptSection;
using Session = VelRmaSession;

// The heading of each section's table: what the second column says of a command.
const char* ColumnOf(VelRmaScriptSection section) {
    // There is no `default`, so a compiler can warn when a new section is not handled. The
    // sections that simply break share the general heading after the switch.
    switch (section) {
    case Section::UserActions:
        return "the person...";
    case Section::Output:
        return "prints";
    case Section::Checks:
        return "succeeds when";
    case Section::Editors:
    case Section::History:
        break;
    }
    return "what it does";
}

// A table cell: '|' would end it.
std::string Cell(const std::string& text) {
    // The escape is needed even for text set in backticks, because Markdown tables are split into
    // cells before code spans are read: `check PATH on|off` becomes `check PATH on\|off`. Other
    // characters, line breaks included, are copied unchanged, so help texts must stay on one line.
    std::string cell;
    for (const char c : text) {
        if (c == '|')
            cell += '\\';
        cell += c;
    }
    return cell;
}

} // namespace

// A row gives the name, the least and greatest number of arguments (-1 for no upper limit), usage,
// section and help. Then comes either a session member or an adapter from above, with the other
// left null: user actions use the adapter, and the rest use the member. The last field is the
// index of the JSON-VALUE argument, 2 in `expect` and `expect-value`, or -1 where there is none.
// The session's actions are private, so naming them here depends on this function being its
// friend.
const std::vector<VelRmaScriptCommandForm>& VelRmaScriptCommands() {
    // Built on the first call and kept until the program ends. Being const, the vector never
    // reallocates, so references and pointers to its rows stay valid.
    static const std::vector<VelRmaScriptCommandForm> commands = {
        {"open", 1, 1, "open SHADER", Section::Editors,
         "opens the editor of the shader whose display name (or else name) is SHADER; it becomes "
         "the current window",
         &Session::Open, nullptr, -1},
        {"window", 1, 1, "window NUMBER", Section::Editors,
         "makes window NUMBER the current window", &Session::SelectWindow, nullptr, -1},
        {"close", 0, 1, "close [NUMBER]", Section::Editors,
         "closes the current window (or window NUMBER) as a person closes it", &Session::Close,
         nullptr, -1},
        {"windows", 0, 0, "windows", Section::Editors,
         "prints one line per open window: its number and its caption", &Session::ListWindows,
         nullptr, -1},
        {"toggle", 1, 1, "toggle PATH", Section::UserActions, "clicks a check button", nullptr,
         OnPath<VelUserInput::ToggleCheckButton>, -1},
        {"check", 2, 2, "check PATH on|off", Section::UserActions,
         "sets or clears a check button (a click only when it changes)", nullptr, Check, -1},
        {"type", 2, 2, "type PATH TEXT", Section::UserActions, "types TEXT into a text editor",
         nullptr, WithText<VelUserInput::TypeText>, -1},
        {"spin", 2, 2, "spin PATH VALUE", Section::UserActions,
         "types VALUE into a spinner, in the unit it shows (`2.5`, `30 mm`)", nullptr,
         WithText<VelUserInput::TypeSpinnerText>, -1},
        {"step", 2, 2, "step PATH COUNT", Section::UserActions,
         "clicks a spinner's arrows COUNT times (negative: down)", nullptr,
         WithInteger<VelUserInput::SpinSpinner>, -1},
        {"drag", 2, -1, "drag PATH VALUE...", Section::UserActions,
         "drags a slider or wheel through the values (in the widget's value unit: lengths in "
         "metres, angles in radians) and releases it on the last one",
         nullptr, Drag, -1},
        {"pick", 4, -1, "pick PATH RED GREEN BLUE [RED GREEN BLUE]...", Section::UserActions,
         "drags the colour slider through the colours and releases it on the last", nullptr, Pick,
         -1},
        {"choose", 2, 2, "choose PATH LINE", Section::UserActions, "chooses a combo line (0-based)",
         nullptr, WithInteger<VelUserInput::ChooseComboLine>, -1},
        {"select", 1, -1, "select PATH [LINE]...", Section::UserActions,
         "selects these lines of a list (0-based; none clears the selection)", nullptr, Select, -1},
        {"image", 2, 2, "image PATH NAME", Section::UserActions,
         "chooses an image file name in an image selector", nullptr,
         WithText<VelUserInput::ChooseImage>, -1},
        {"press", 1, 1, "press PATH", Section::UserActions, "presses a push button", nullptr,
         OnPath<VelUserInput::PressPushButton>, -1},
        {"activate", 1, 1, "activate PATH", Section::UserActions, "activates a menu item", nullptr,
         OnPath<VelUserInput::ActivateMenuItem>, -1},
        {"ok", 1, 1, "ok PATH", Section::UserActions, "presses a dialog's OK", nullptr,
         OnPath<VelUserInput::PressOK>, -1},
        {"cancel", 1, 1, "cancel PATH", Section::UserActions, "presses a dialog's Cancel", nullptr,
         OnPath<VelUserInput::PressCancel>, -1},
        {"close-dialog", 1, 1, "close-dialog PATH", Section::UserActions,
         "closes a dialog's window", nullptr, OnPath<VelUserInput::CloseWindow>, -1},
        {"undo", 0, 1, "undo [COUNT]", Section::History,
         "takes back the last step (COUNT steps, default 1)", &Session::Undo, nullptr, -1},
        {"redo", 0, 1, "redo [COUNT]", Section::History, "makes the last undone step again",
         &Session::Redo, nullptr, -1},
        {"reset", 2, 2, "reset SHADER PARAMETER", Section::History,
         "sets the parameter to the default the module gives for it (its catalog's `.Default`, "
         "else the type's own), as one step",
         &Session::Reset, nullptr, -1},
        {"history", 0, 0, "history", Section::History,
         "prints the steps, one per line, the oldest first: `N. NAME` (named after what the step "
         "changed, as Edit > Undo shows it), marked `[current]` where undo starts, `[undone]` "
         "for those redo makes again, `[saved]` at the saved (or loaded) state; line 0 is the "
         "scene as loaded",
         &Session::PrintHistory, nullptr, -1},
        {"dump", 0, 2, "dump [text|json] [PATH]", Section::Output,
         "the widget tree of every open window (or of the widget at PATH), as indented text "
         "(default) or JSON",
         &Session::Dump, nullptr, -1},
        {"model", 1, 1, "model SHADER", Section::Output,
         "the shader's parameters, one per line: name, type, ` = value`, and ` <- SHADER` for a "
         "connected one",
         &Session::Model, nullptr, -1},
        {"echo", 0, -1, "echo [TEXT]...", Section::Output, "the words, separated by one blank",
         &Session::Echo, nullptr, -1},
        {"expect", 3, 3, "expect PATH PROPERTY JSON-VALUE", Section::Checks,
         "the widget's PROPERTY (a key of its JSON dump: `sensitivity`, `visibility`, `title`, "
         "`state`, `value`, `selected`, `lines`, ...) equals JSON-VALUE (`8`, `Roughness`, "
         "`[0,1]`, `null`); numbers agree to a relative 1e-5",
         &Session::Expect, nullptr, 2},
        {"expect-value", 3, 3, "expect-value SHADER PARAMETER JSON-VALUE", Section::Checks,
         "the parameter's value equals JSON-VALUE (`true`, `7`, `0.25`, `[1,0.5,0,1]`, "
         "`wood.jpg`)",
         &Session::ExpectValue, nullptr, 2},
        {"expect-connection", 3, 3, "expect-connection SHADER PARAMETER SHADER|none",
         Section::Checks, "the parameter is connected to that shader (or to none)",
         &Session::ExpectConnection, nullptr, -1},
        {"expect-windows", 1, 1, "expect-windows COUNT", Section::Checks,
         "COUNT editor windows are open", &Session::ExpectWindows, nullptr, -1},
        {"expect-missing", 1, 1, "expect-missing PATH", Section::Checks,
         "there is no widget at PATH", &Session::ExpectMissing, nullptr, -1},
        {"refused", 1, -1, "refused ACTION [ARGUMENT]...", Section::Checks,
         "the user action is refused (hidden or insensitive); any other outcome, including a "
         "path that finds nothing, fails",
         &Session::Refused, nullptr, -1},
    };
    return commands;
}

// Compares whole names, so `close` does not match `close-dialog`. The first match wins, which
// means a second row with the same name would never be found. The pointer leads into the static
// table and must not be deleted; an unknown name gives null.
const VelRmaScriptCommandForm* VelRmaFindScriptCommand(const std::string& name) {
    for (const VelRmaScriptCommandForm& form : VelRmaScriptCommands())
        if (name == form.Name)
            return &form;
    return nullptr;
}

// Builds a Markdown table from the same rows that scripts are run with, so a changed usage or help
// text shows up here without further work.
std::string VelRmaScriptCommandList(VelRmaScriptSection section) {
    // The first literal is wrapped in a string because two character pointers cannot be added.
    std::string list = std::string("| command | ") + ColumnOf(section) + " |\n|---|---|\n";
    // Rows come out in table order, so moving a command in the table moves it in the list too. The
    // separating bars are added outside `Cell`, which must escape only the bars within the texts.
    // A section without commands yields the heading alone.
    for (const VelRmaScriptCommandForm& form : VelRmaScriptCommands())
        if (form.Section == section)
            list += "| `" + Cell(form.Usage) + "` | " + Cell(form.Help) + " |\n";
    return list;
}
