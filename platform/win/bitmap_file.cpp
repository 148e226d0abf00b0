// Bitmap files opened with O_NONBLOCK and kept only when fstat says regular file; the size
// fields of the header are checked on the open descriptor before SDL decodes it, so what
// was checked is what is read.
#include "platform/win/internal/bitmap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::uint32_t Le16(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}
std::uint32_t Le32(const unsigned char* p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

bool Fail(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

std::nullptr_t Refuse(std::string* why, const std::string& reason)
{
    Fail(why, reason);
    return nullptr;
}

// The file header (14 bytes) and the size fields of the info header that follows it: the
// 12-byte core header has 16-bit sides, every later one signed 32-bit sides (a negative
// height stores the rows top down).
bool HeaderSizeSane(std::FILE* file, std::string* why)
{
    unsigned char header[26];
    if (std::fread(header, 1, sizeof header, file) != sizeof header)
        return Fail(why, "too short for a bitmap");
    if (header[0] != 'B' || header[1] != 'M') return Fail(why, "not a Windows bitmap");
    const std::uint32_t infoSize = Le32(header + 14);
    long long width = 0, height = 0;
    if (infoSize == 12) {
        width = Le16(header + 18);
        height = Le16(header + 20);
    } else if (infoSize >= 16) {
        width = static_cast<std::int32_t>(Le32(header + 18));
        height = static_cast<std::int32_t>(Le32(header + 22));
        if (height < 0) height = -height;
    } else {
        return Fail(why, "unknown bitmap header");
    }
    if (width <= 0 || height <= 0) return Fail(why, "empty bitmap");
    if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels)
        return Fail(why, "bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels is larger than any the game uses");
    if (std::fseek(file, 0, SEEK_SET) != 0) return Fail(why, std::strerror(errno));
    return true;
}

}  // namespace

std::FILE* OpenBitmapFile(const char* path, std::string* why)
{
    if (!path) return Refuse(why, "no path");
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(why, std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Refuse(why, "not a regular file");
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return Refuse(why, std::strerror(errno));
    }
    if (!HeaderSizeSane(file, why)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

SDL_Surface* LoadBitmapStream(std::FILE* file, std::string* why)
{
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream) {
        std::fclose(file);
        return Refuse(why, SDL_GetError());
    }
    SDL_Surface* surface = SDL_LoadBMP_RW(stream, 1);
    if (!surface) Fail(why, SDL_GetError());
    return surface;
}

SDL_Surface* LoadBitmapFile(const char* path, std::string* why)
{
    std::FILE* file = OpenBitmapFile(path, why);
    return file ? LoadBitmapStream(file, why) : nullptr;
}
