// The system loader under VelModuleLoader, one implementation per system:
// VelModuleLoaderPosix.cpp (dlopen) and VelModuleLoaderWindows.cpp (LoadLibraryW). The build
// compiles one of them; nothing else in the platform layer calls the system loader.
//
// This header includes no platform header and is not installed.
#pragma once

#include <string>

namespace VelSystemLoader {
/// Opens the library at `path` (UTF-8); null with `reason` set to the system's own message when
/// it cannot.
void* Open(const std::string& path, std::string& reason);
/// The exported symbol `name` of an open library, or null.
void* Find(void* handle, const std::string& name);
/// Closes a library opened by Open.
void Close(void* handle);
/// The name of the exported symbol that starts at `code`, or "".
std::string ExportedName(const void* code);
/// The running program's file (UTF-8), or "" when the system does not tell.
std::string RunningProgram();
/// A library's file name is Prefix + name + Suffix.
extern const char* const Prefix;
extern const char* const Suffix;
} // namespace VelSystemLoader
