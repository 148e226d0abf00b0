// Reads a PNG (as the game's `shot` writes it) into RGBA pixels for pixel checks.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Load(const std::string& path)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        image.format = PNG_FORMAT_RGBA;
        rgba.assign(PNG_IMAGE_SIZE(image), 0);
        if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
            png_image_free(&image);
            return false;
        }
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        return true;
    }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Mean colour of the square of side 2r+1 around (x, y).
    void Mean(int x, int y, int r, double out[3]) const
    {
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const std::uint8_t* p = At(px, py);
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
                ++n;
            }
        for (int c = 0; c < 3; ++c) out[c] = n ? sum[c] / n : 0;
    }
};
