// Reads a PNG (as the game's `shot` writes it) into RGBA pixels for pixel checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // False when the file is missing or no PNG.
    bool Load(const std::string& path);
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Mean colour of the square of side 2r+1 around (x, y), clipped to the image.
    void Mean(int x, int y, int r, double out[3]) const;
};
