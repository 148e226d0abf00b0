// The texture loader's own reading of plain 24-bit bitmaps against SDL's decoding of the
// same file: the same texels, keyed alike, for every row padding, both row orders, pixels
// at an offset and across the reader's chunks; and every form it leaves to SDL, a file too
// short among them, decoded or refused exactly as SDL does.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d9/internal/bitmap_decode.h"
#include "tests/support/bitmap_file.h"

namespace {

constexpr std::uint32_t kBlueKey = 0xFF0000FF;

// Colours that differ in every channel, with the key and its near misses among them.
std::vector<std::uint32_t> Pattern(int width, int height)
{
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(i * 2654435761u);
        argb[i] = i % 7 == 0 ? kBlueKey : i % 11 == 0 ? 0xFF0000FE : (0xFF000000u | (v >> 8));
    }
    return argb;
}

void Put32(std::vector<std::uint8_t>* bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The same picture stored top down: rows in reading order, the height negative.
std::vector<std::uint8_t> TopDown(int width, int height, const std::vector<std::uint32_t>& argb)
{
    std::vector<std::uint8_t> bytes = testbmp::Encode(width, height, argb, 24);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> flipped(bytes.begin(), bytes.begin() + 54);
    for (int r = height - 1; r >= 0; --r)
        flipped.insert(flipped.end(), bytes.begin() + 54 + stride * r, bytes.begin() + 54 + stride * (r + 1));
    Put32(&flipped, 22, static_cast<std::uint32_t>(-height));
    return flipped;
}

// Pixels after a gap of `gap` bytes, which the file header's offset points past.
std::vector<std::uint8_t> WithGap(std::vector<std::uint8_t> bytes, int gap)
{
    bytes.insert(bytes.begin() + 54, static_cast<std::size_t>(gap), 0xAB);
    Put32(&bytes, 10, 54 + static_cast<std::uint32_t>(gap));
    Put32(&bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t less)
{
    bytes.resize(bytes.size() - less);
    return bytes;
}

TEST(BitmapDecode, GivesWhatSdlGives)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"1 x 1", testbmp::Encode(1, 1, Pattern(1, 1), 24), true},
        {"3 x 2, rows padded", testbmp::Encode(3, 2, Pattern(3, 2), 24), true},
        {"5 x 3, rows padded", testbmp::Encode(5, 3, Pattern(5, 3), 24), true},
        {"4 x 3, rows unpadded", testbmp::Encode(4, 3, Pattern(4, 3), 24), true},
        {"301 x 250, several chunks", testbmp::Encode(301, 250, Pattern(301, 250), 24), true},
        {"top down", TopDown(7, 5, Pattern(7, 5)), true},
        {"top down, several chunks", TopDown(301, 250, Pattern(301, 250)), true},
        {"pixels after a gap", WithGap(testbmp::Encode(5, 3, Pattern(5, 3), 24), 10), true},
        {"32 bits, SDL's", testbmp::Encode(5, 3, Pattern(5, 3), 32), true},
        {"last row short", Cut(testbmp::Encode(5, 3, Pattern(5, 3), 24), 1), false},
        {"no pixels", Cut(testbmp::Encode(5, 3, Pattern(5, 3), 24), 48), false},
    };
    for (const Case& c : cases) {
        for (const std::uint32_t key : {kBlueKey, 0u}) {
            SCOPED_TRACE(std::string(c.name) + (key ? ", keyed" : ", no key"));
            const std::string path = testbmp::ScratchPath("decode.bmp");
            ASSERT_TRUE(testbmp::WriteFile(path, c.bytes));
            d3d9::DecodedBitmap ours, sdls;
            const bool decoded = d3d9::DecodeBitmap(path.c_str(), key, &ours);
            ASSERT_EQ(d3d9::DecodeBitmapThroughSdl(path.c_str(), key, &sdls), c.decodes) << "the case itself";
            ASSERT_EQ(decoded, c.decodes);
            if (!decoded) continue;
            EXPECT_EQ(ours.width, sdls.width);
            EXPECT_EQ(ours.height, sdls.height);
            EXPECT_TRUE(ours.rgba == sdls.rgba) << "texels differ from SDL's";
        }
    }
}

// The game's own art, as the build made it: every file the same both ways.
TEST(BitmapDecode, GivesWhatSdlGivesForTheGamesBitmaps)
{
    const std::filesystem::path media = std::filesystem::path(NELOX_BINARY_DIR) / "medien";
    if (!std::filesystem::is_directory(media)) GTEST_SKIP() << "no media built at " << media;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(media)) {
        if (entry.path().extension() != ".bmp") continue;
        SCOPED_TRACE(entry.path().string());
        d3d9::DecodedBitmap ours, sdls;
        ASSERT_TRUE(d3d9::DecodeBitmap(entry.path().c_str(), kBlueKey, &ours));
        ASSERT_TRUE(d3d9::DecodeBitmapThroughSdl(entry.path().c_str(), kBlueKey, &sdls));
        EXPECT_EQ(ours.width, sdls.width);
        EXPECT_EQ(ours.height, sdls.height);
        EXPECT_TRUE(ours.rgba == sdls.rgba) << "texels differ from SDL's";
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
