// The test bitmaps: a 54-byte header (file header and BITMAPINFOHEADER, BI_RGB) and the
// rows bottom to top in B, G, R(, A) order.
#include "tests/support/bitmap_file.h"

#include <string_view>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace testbmp {

namespace {

// Builds a bitmap in memory as one byte vector and passes the finished bytes on to the general
// file writer. Numbers in the header go through Put16 and Put32, which append the low byte first
// whatever the host's byte order, so the order of the calls in Encode is the file's layout.
// WriteSolid makes a pixel vector and leaves the rest to Write, which encodes and stores.
void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

}  // namespace

std::string ScratchPath(const std::string& name)
{
    return (ProgramScratchDir() / name).string();
}

std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint32_t>& argb, int bits)
{
    // Rounds the row up to a multiple of four: width 3 at 24 bits gives 9 + 3 = 12 and stays 12,
    // width 2 gives 6 + 3 = 9 and is cut to 8.
    const int rowBytes = (width * (bits / 8) + 3) & ~3;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + rowBytes * height);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);  // BITMAPINFOHEADER
    Put32(out, width);
    Put32(out, height);  // positive: rows bottom to top
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);  // BI_RGB
    Put32(out, rowBytes * height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        // Padding is counted from the row's own start, because the 54 bytes before the pixels are
        // not a multiple of four.
        const std::size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = argb[static_cast<std::size_t>(y) * width + x];
            out.push_back(c & 0xff);
            out.push_back((c >> 8) & 0xff);
            out.push_back((c >> 16) & 0xff);
            if (bits == 32) out.push_back(c >> 24);
        }
        while (out.size() - start < static_cast<std::size_t>(rowBytes)) out.push_back(0);
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The leading :: is needed: inside this namespace the plain name finds the overload being
    // defined here and hides the global one.
    return ::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool Write(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb, int bits)
{
    return WriteFile(path, Encode(width, height, argb, bits));
}

bool WriteSolid(const std::string& path, int width, int height, std::uint32_t argb)
{
    return Write(path, width, height,
                 std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

}  // namespace testbmp
