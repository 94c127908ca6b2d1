// A whole scripted session on the example scene: any script that parses plays to its end or to
// one message naming its line, and the session leaves nothing alive.
#include "fuzz/FuzzSupport.h"

#include "app/script/VelRmaScript.h"
#include "app/session/VelRmaSession.h"
#include "host/system/VelCatalogStore.h"

#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VelRmaScriptParseResult parsed = VelRmaParseScript(text, "fuzz.velrma");
    if (!parsed.Ok || parsed.Script.Commands.size() > 200)
        return 0;
    VelCatalogStore::Get().Reset();
    {
        std::ostringstream out;
        VelRmaSession session(out);
        std::string message;
        fuzz::Require(session.LoadModule(VEL_MODULE_PATH, message), message);
        fuzz::Require(session.LoadScene(VEL_EXAMPLE_SCENE, message), message);
        if (!session.Run(parsed.Script, message)) {
            fuzz::Require(message.rfind("fuzz.velrma:", 0) == 0,
                          "the message names no line: " + message);
            fuzz::Require(message.find('\n') == std::string::npos,
                          "the message is not one line: " + message);
        }
    }
    VelCatalogStore::Get().Reset();
    fuzz::RequireNothingAlive();
    return 0;
}
