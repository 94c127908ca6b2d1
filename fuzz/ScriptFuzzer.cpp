// Script parsing: any bytes give a script or one message naming the file and line.
#include "fuzz/FuzzSupport.h"

#include "app/script/VelRmaScript.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length is passed along, so NUL bytes in the input reach the parser instead of cutting
    // the text short; the argument check below depends on it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VelRmaScriptParseResult parsed = VelRmaParseScript(text, "fuzz.velrma");
    if (!parsed.Ok) {
        fuzz::Require(parsed.Message.rfind("fuzz.velrma:", 0) == 0,
                      "the message names no line: " + parsed.Message);
        fuzz::Require(parsed.Script.Commands.empty(), "a refused script kept commands");
        return 0;
    }
    // Starting at 0 with a strict comparison requires line numbers from 1 up and at most one
    // command per line: 1, 3, 4 passes, 2, 2 fails.
    int line = 0;
    for (const VelRmaScriptCommand& command : parsed.Script.Commands) {
        fuzz::Require(command.Line > line, "commands out of line order");
        line = command.Line;
        fuzz::Require(!VelRmaScriptUsage(command.Name).empty(),
                      "an unknown command was accepted: " + command.Name);
        for (const std::string& argument : command.Arguments)
            fuzz::Require(argument.find('\0') == std::string::npos, "a NUL was accepted");
    }
    return 0;
}
