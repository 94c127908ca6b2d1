// The Windows loader: LoadLibraryW, GetProcAddress, FreeLibrary, and the export table of an
// image for the name of an exported function. Messages come from FormatMessageW, in UTF-8.
#include "host/objects/VelModuleLoaderSystem.h"

#include <windows.h>

namespace {
std::wstring Wide(const std::string& text) {
    if (text.empty())
        return std::wstring();
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Narrow(const wchar_t* text, std::size_t length) {
    if (length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

// The system's text for an error code, without its trailing line break and full stop. Texts of
// loader errors name the file as "%1" ("%1 is not a valid Win32 application"): `file` goes there.
std::string SystemMessage(DWORD error, const std::string& file) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message = buffer ? Narrow(buffer, length) : std::string();
    LocalFree(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    for (std::size_t at = message.find("%1"); at != std::string::npos;
         at = message.find("%1", at + file.size()))
        message.replace(at, 2, file);
    return message.empty() ? "error " + std::to_string(error) : message;
}

} // namespace

namespace VelSystemLoader {
void* Open(const std::string& path, std::string& reason) {
    // No dialog box for a file that is not a library: the caller reports it.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = LoadLibraryW(Wide(path).c_str());
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (!handle)
        reason = SystemMessage(error, path);
    return reinterpret_cast<void*>(handle);
}

void* Find(void* handle, const std::string& name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name.c_str()));
}

void Close(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

// Windows has no dladdr: the name is looked up in the export table of the image that holds
// `code`.
std::string ExportedName(const void* code) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(code), &module))
        return "";
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0)
        return "";
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        if (base + functions[ordinals[i]] == code)
            return reinterpret_cast<const char*>(base + names[i]);
    return "";
}

std::string RunningProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return "";
        if (length < path.size())
            return Narrow(path.data(), length);
        path.resize(path.size() * 2);
    }
}

const char* const Prefix = "";
const char* const Suffix = ".dll";
} // namespace VelSystemLoader
