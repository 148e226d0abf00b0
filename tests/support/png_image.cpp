// PNG files through libpng's simplified API, always as 8-bit RGBA.
#include "tests/support/png_image.h"

#include <png.h>

// Decodes a file into one packed pixel buffer with its size, which Mean then samples for colour
// checks that tolerate small differences.
bool PngImage::Load(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on the format, so that is set first; RGBA needs width * height * 4
    // bytes.
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

void PngImage::Mean(int x, int y, int r, double out[3]) const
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
    // Divides by the pixels actually inside: r = 1 at corner (0, 0) averages 4, not 9. A square
    // wholly outside gives 0.
    for (int c = 0; c < 3; ++c) out[c] = n ? sum[c] / n : 0;
}
