// Bitmap files to RGBA texels. SDL decodes every form a .bmp may take, at the price of a
// surface of the file's pixels and a conversion pass after it; the game's own bitmaps, all
// in the one plain form, are read row by row and converted and keyed as they come, so the
// megabytes of art loaded before the first frame cost one pass and no buffer between.
#include "platform/d3d9/internal/bitmap_decode.h"

#include <SDL.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/internal/bitmap_file.h"

namespace d3d9 {

namespace {

std::uint32_t Le16(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}
std::uint32_t Le32(const unsigned char* p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

// The key as the four bytes a texel of that colour has in memory; a texel compares with it
// as one word.
std::uint32_t KeyWord(std::uint32_t colorKey)
{
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(colorKey >> 16), static_cast<std::uint8_t>(colorKey >> 8),
        static_cast<std::uint8_t>(colorKey), static_cast<std::uint8_t>(colorKey >> 24)};
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Key 0 means no colour key.
void ApplyKey(std::uint32_t colorKey, std::vector<std::uint8_t>* rgba)
{
    if (colorKey == 0) return;
    const std::uint32_t key = KeyWord(colorKey);
    for (std::size_t i = 0; i + 4 <= rgba->size(); i += 4) {
        std::uint32_t texel;
        std::memcpy(&texel, &(*rgba)[i], 4);
        if (texel == key) std::memset(&(*rgba)[i], 0, 4);
    }
}

// Room for `size` texels' bytes, its pages faulted in by one call: the megabytes of the
// backgrounds are fresh pages, and taking them a fault at a time cost a third more
// (0.55 of 2.2 ms before the first frame). A kernel without the call faults them in as
// they are written.
void ReserveFaultedIn(std::vector<std::uint8_t>* bytes, std::size_t size)
{
    std::vector<std::uint8_t>().swap(*bytes);
    bytes->reserve(size);
    const std::uintptr_t page = 4096;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(bytes->data());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1), end = (start + size) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
    bytes->resize(size);
}

// The plain form, or false to leave the file to SDL (positioned anywhere): a header of
// another kind, or fewer bytes than its rows need, which SDL then reads or refuses as it
// always has.
bool DecodePlain(std::FILE* file, off_t fileSize, std::uint32_t colorKey, DecodedBitmap* out)
{
    unsigned char header[54];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
    const std::uint32_t offset = Le32(header + 10);
    const std::int32_t width = static_cast<std::int32_t>(Le32(header + 18));
    const std::int32_t height = static_cast<std::int32_t>(Le32(header + 22));
    if (Le32(header + 14) != 40 || Le16(header + 26) != 1 || Le16(header + 28) != 24 ||
        Le32(header + 30) != 0 || offset < sizeof header || width <= 0 || height == 0)
        return false;
    // Sides were bounded by OpenBitmapFile; a negative height stores the rows top down.
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    if (static_cast<off_t>(offset) + static_cast<off_t>(stride * rows) > fileSize ||
        std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;

    unsigned char chunk[64 * 1024];  // whole rows: 8192 pixels of 3 bytes fit
    const int rowsPerChunk = static_cast<int>(sizeof chunk / stride);
    const std::uint32_t key = colorKey == 0 ? 0 : KeyWord(colorKey);  // an opaque texel is never 0
    out->width = width;
    out->height = rows;
    ReserveFaultedIn(&out->rgba, static_cast<std::size_t>(width) * rows * 4);
    for (int first = 0; first < rows; first += rowsPerChunk) {
        const int count = std::min(rowsPerChunk, rows - first);
        if (std::fread(chunk, stride, static_cast<std::size_t>(count), file) !=
            static_cast<std::size_t>(count))
            return false;
        for (int r = 0; r < count; ++r) {
            const int y = topDown ? first + r : rows - 1 - (first + r);
            const unsigned char* from = chunk + stride * r;
            std::uint8_t* to = &out->rgba[static_cast<std::size_t>(y) * width * 4];
            for (int x = 0; x < width; ++x, from += 3, to += 4) {
                const std::uint8_t texel[4] = {from[2], from[1], from[0], 255};  // stored B, G, R
                std::uint32_t word;
                std::memcpy(&word, texel, 4);
                if (word == key) word = 0;
                std::memcpy(to, &word, 4);
            }
        }
    }
    return true;
}

// SDL's decoding of the file, converted straight into the texels (RGBA32 is R, G, B, A in
// memory whatever the byte order; a file without alpha reads opaque).
bool DecodeStream(std::FILE* file, std::uint32_t colorKey, DecodedBitmap* out)
{
    SDL_Surface* loaded = LoadBitmapStream(file);
    if (!loaded) return false;
    const int w = loaded->w, h = loaded->h;
    out->width = w;
    out->height = h;
    out->rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormatFrom(out->rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    const bool converted = w > 0 && h > 0 && target &&
                           SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) == 0 &&
                           SDL_BlitSurface(loaded, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(target);
    SDL_FreeSurface(loaded);
    if (!converted) return false;
    ApplyKey(colorKey, &out->rgba);
    return true;
}

}  // namespace

bool DecodeBitmap(const char* path, std::uint32_t colorKey, DecodedBitmap* out)
{
    std::FILE* file = OpenBitmapFile(path);
    if (!file) return false;
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && DecodePlain(file, info.st_size, colorKey, out)) {
        std::fclose(file);
        return true;
    }
    return std::fseek(file, 0, SEEK_SET) == 0 ? DecodeStream(file, colorKey, out)
                                              : (std::fclose(file), false);
}

bool DecodeBitmapThroughSdl(const char* path, std::uint32_t colorKey, DecodedBitmap* out)
{
    std::FILE* file = OpenBitmapFile(path);
    return file && DecodeStream(file, colorKey, out);
}

}  // namespace d3d9
