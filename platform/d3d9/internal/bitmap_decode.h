// Internal to platform/d3d9: a bitmap file's pixels as the texture loader keeps them.
#pragma once

#include <cstdint>
#include <vector>

namespace d3d9 {

struct DecodedBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // R, G, B, A in memory; a file without alpha reads opaque
};

// The pixels of the bitmap file at `path`, texels equal to `colorKey` (A, R, G, B from the
// high byte down; 0 for none) made transparent black, or false: the checks of
// bitmap_file.h come first, and whatever SDL cannot read fails. The form every bitmap the
// game ships has (24 bits a pixel, uncompressed, the 40-byte header) is read and converted
// here in one pass; every other form is SDL's to decode.
bool DecodeBitmap(const char* path, std::uint32_t colorKey, DecodedBitmap* out);

// The same through SDL whatever the form: what DecodeBitmap is held to.
bool DecodeBitmapThroughSdl(const char* path, std::uint32_t colorKey, DecodedBitmap* out);

}  // namespace d3d9
