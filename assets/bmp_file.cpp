// Writing and reading the 24-bit bitmaps of the media directory.
#include "assets/bmp_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Converts a canvas to an uncompressed 24-bit bitmap and reads such bitmaps back. Writing builds
// the whole file in memory and passes each pixel through StoredColour, which turns the transparent
// marks into the key colour. The Put and Get helpers work byte by byte, lowest first, so the files
// do not depend on the byte order of the machine.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
uint32_t Get16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}
uint32_t Get32(const uint8_t* p)
{
    return Get16(p) | (Get16(p + 2) << 16);
}

}  // namespace

Rgb8 StoredColour(const ArtImage& image, int x, int y)
{
    if (image.IsTransparent(x, y)) return kColorKey;
    Rgb c = image.At(x, y);
    Rgb8 v{ToByte(c.r), ToByte(c.g), ToByte(c.b)};
    // An opaque pixel that happens to round to the key colour would read as transparent, so its
    // blue value is changed.
    if (v == kColorKey) v.b = 254;
    return v;
}

bool WriteBmp(const std::string& path, const ArtImage& image)
{
    const int w = image.Width(), h = image.Height();
    // Rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * h;
    std::vector<uint8_t> out;
    // The two headers take 14 + 40 = 54 bytes, which is also where the pixel data starts.
    out.reserve(54 + dataBytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + dataBytes);
    Put32(out, 0);
    Put32(out, 54);
    // BITMAPINFOHEADER: positive height means bottom-up rows.
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);  // BI_RGB
    Put32(out, dataBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            Rgb8 c = StoredColour(image, x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (uint32_t pad = w * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered data may fail only then.
    return std::fclose(f) == 0 && ok;
}

bool ReadBmp(const std::string& path, BmpPixels& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    // The header fields read below all lie within these 54 bytes.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
    uint32_t offset = Get32(&data[10]);
    int32_t w = static_cast<int32_t>(Get32(&data[18]));
    int32_t h = static_cast<int32_t>(Get32(&data[22]));
    if (Get16(&data[28]) != 24 || Get32(&data[30]) != 0 || w <= 0 || h == 0) return false;
    bool bottomUp = h > 0;
    h = std::abs(h);
    uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    // Nothing in out is changed before this last check, so a failed read leaves the caller's
    // picture as it was.
    if (offset + static_cast<uint64_t>(rowBytes) * h > data.size()) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<size_t>(w) * h, Rgb8{});
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = &data[offset + static_cast<size_t>(row) * rowBytes];
        // A negative height means the rows are stored top-down. For a bottom-up file of height 4,
        // row 0 goes to y = 3.
        int y = bottomUp ? h - 1 - row : row;
        for (int x = 0; x < w; ++x)
            out.pixels[static_cast<size_t>(y) * w + x] = {src[3 * x + 2], src[3 * x + 1], src[3 * x]};
    }
    return true;
}
