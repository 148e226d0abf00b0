// The executable's own path, read from /proc/self/exe, and the module handle naming it.
#include <unistd.h>

#include <cstring>

#include "platform/win/windows_api.h"

namespace {

// Something for the handle to point at: the program is its only module. The handle is
// never looked into, so it needs no type of its own.
char thisModule;

HMODULE ThisModule()
{
    return reinterpret_cast<HMODULE>(&thisModule);
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR)
{
    return ThisModule();
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0) return 0;
    if (module && module != ThisModule()) return 0;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return 0;
    const auto total = static_cast<DWORD>(length);
    const DWORD copied = total < size ? total : size - 1;
    std::memcpy(buffer, path, copied);
    buffer[copied] = '\0';
    return total < size ? total : size;
}
