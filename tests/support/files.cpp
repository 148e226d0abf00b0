// Whole-file reads and writes through stdio, in binary.
#include "tests/support/files.h"

#include <sys/stat.h>

#include <cstdio>

// Moves whole files between disk and memory; the executable variant is a plain write followed by a
// mode change.
std::string ReadFile(const std::filesystem::path& path)
{
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

bool WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty view may hold a null pointer, so fwrite is skipped; fopen has already left an empty
    // file.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so it happens after a short write too, and its flush can still fail.
    return std::fclose(f) == 0 && written;
}

bool WriteExecutable(const std::filesystem::path& path, std::string_view script)
{
    return WriteFile(path, script) && chmod(path.c_str(), 0755) == 0;
}
