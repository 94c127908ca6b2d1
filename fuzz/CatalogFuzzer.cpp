// Catalog files: any bytes load or give messages "PATH:LINE:COLUMN: ..." naming the file, and a
// file that loads answers its keys.
#include "fuzz/FuzzSupport.h"

#include "host/system/VelCatalogStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VelCatalogStore& store = VelCatalogStore::Get();
    // The store is one instance shared by successive inputs, so it is emptied before and after
    // each one; otherwise a catalog loaded for an earlier input could answer for this one.
    store.Reset();
    const std::string path =
        fuzz::Write("Fuzz.messages.toml", std::string(reinterpret_cast<const char*>(data), size));
    store.SetSearchPath({fuzz::Folder().string()});
    const VelCatalogStore::LoadResult loaded = store.Load("Fuzz");
    if (!loaded.Ok) {
        // With a start position of 0, rfind can match at the very beginning alone, so this is a
        // starts-with test.
        fuzz::Require(loaded.Message.rfind(path + ":", 0) == 0,
                      "the message does not name the file: " + loaded.Message);
        fuzz::Require(loaded.Message.find('\n') == std::string::npos,
                      "one broken file gives more than one line: " + loaded.Message);
        fuzz::Require(store.FindMessage("Fuzz", "Label") == nullptr, "a broken file answers");
    } else {
        // The results are ignored because the bytes may or may not define these keys; the lookups
        // just have to return.
        store.FindMessage("Fuzz", "Label");
        store.FindMessage("Fuzz", "roughness.Label");
    }
    store.Reset();
    return 0;
}
