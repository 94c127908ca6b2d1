// The module's one export macro: the ten factories and the marker are its only exported symbols
// (the linker's version script hides everything else as well).
#pragma once

#if defined(_WIN32)
#define VELRMA_EXPORT extern "C" __declspec(dllexport)
#else
#define VELRMA_EXPORT extern "C" __attribute__((visibility("default")))
#endif
