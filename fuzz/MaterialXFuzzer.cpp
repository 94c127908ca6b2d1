// MaterialX documents: any bytes load or give one message naming the file, leaving the scene as
// it was; a document that loads writes a text that loads again and writes the same text; nothing
// stays alive.
#include "fuzz/FuzzSupport.h"

#include "app/materialx/VelMtlxDocument.h"
#include "app/materialx/VelMtlxLibrary.h"
#include "host/system/VelCatalogStore.h"

#include <cstdint>
#include <memory>

namespace {

// The first call loads the library and later calls return the same object. It is not deleted, so
// references to it stay valid for the rest of the process.
const VelMtlxLibrary& Library() {
    static const VelMtlxLibrary* library = [] {
        auto* loaded = new VelMtlxLibrary;
        std::string message;
        fuzz::Require(loaded->LoadFolders({VEL_EXAMPLE_MATERIALX_LIBRARY}, message), message);
        return loaded;
    }();
    return *library;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const VelMtlxLibrary& library = Library();
    // The count is taken after Library() has run, so whatever the first load leaves alive is part
    // of the baseline. Counted earlier, it would be blamed on the first input.
    const std::size_t aliveBefore = VelObjectLedger::LiveCount();
    const std::string path =
        fuzz::Write("document.mtlx", std::string(reinterpret_cast<const char*>(data), size));
    {
        // The inner block destroys the scenes and documents before the final count. Locals go in
        // reverse order, so each document is destroyed before the scene it was loaded with.
        std::unique_ptr<VelRmaScene> scene;
        std::string message;
        std::unique_ptr<VelMtlxDocument> document =
            VelMtlxDocument::Load(path, library, scene, message);
        if (!document) {
            fuzz::Require(message.rfind(path + ":", 0) == 0,
                          "the refusal does not name the file: " + message);
            fuzz::Require(message.find('\n') == std::string::npos,
                          "the refusal is not one line: " + message);
            fuzz::Require(!scene, "a refused document made a scene");
        } else {
            std::string first;
            fuzz::Require(document->Write(first, message),
                          "a loaded document cannot be written: " + message);
            const std::string again = fuzz::Write("again.mtlx", first);
            std::unique_ptr<VelRmaScene> secondScene;
            std::unique_ptr<VelMtlxDocument> second =
                VelMtlxDocument::Load(again, library, secondScene, message);
            fuzz::Require(second != nullptr, "a written document does not load: " + message);
            std::string text;
            fuzz::Require(second->Write(text, message), "a reloaded document cannot be written");
            // The two written texts are compared with each other, not with the input, whose layout
            // may differ from what Write produces.
            fuzz::Require(text == first, "writing, loading and writing again changes the text:\n" +
                                             first + "\n---\n" + text);
        }
    }
    VelCatalogStore::Get().Reset();
    // The count must return to the baseline rather than to zero, since the library stays loaded
    // between inputs.
    fuzz::Require(VelObjectLedger::LiveCount() == aliveBefore, "objects left alive");
    return 0;
}
