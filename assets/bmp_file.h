// 24-bit Windows bitmaps as the game's texture loader reads them: BITMAPINFOHEADER,
// bottom-up rows padded to four bytes. Transparent pixels are written in the colour key,
// pure blue (0, 0, 255); an opaque pixel never is, however it was painted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/art_image.h"

struct Rgb8 {
    uint8_t r, g, b;
    bool operator==(const Rgb8&) const = default;
};

inline constexpr Rgb8 kColorKey = {0, 0, 255};

// The bytes each pixel gets on disk: the key for transparent pixels, otherwise the
// rounded colour, moved off the key by one step of blue when it would hit it exactly.
Rgb8 StoredColour(const ArtImage& image, int x, int y);

bool WriteBmp(const std::string& path, const ArtImage& image);

// Reads back a 24-bit uncompressed bitmap (either row order) into top-down pixels.
struct BmpPixels {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> pixels;  // row 0 is the top row
    Rgb8 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
bool ReadBmp(const std::string& path, BmpPixels& out);
