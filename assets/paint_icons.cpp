// Icon painting, scaled by the icon size so 16 pixels stay clear and 256 stay crisp.
#include "assets/paint_icons.h"

#include <algorithm>
#include <cmath>

#include "assets/art_theme.h"

namespace {

float CornerRadius(int size)
{
    return static_cast<float>(size) * 0.18f;
}

// How much of pixel (x, y) the rounded tile covers, 0..1.
float TileCoverage(int size, int x, int y)
{
    const float half = static_cast<float>(size) / 2;
    return EdgeCoverage(RoundedBoxDistance(x + 0.5f, y + 0.5f, half, half, half, half, CornerRadius(size)));
}

// The tile's gradient blended over what the image holds, then the nine cells inside it.
void PaintEmblem(ArtImage& image)
{
    const int size = image.Width();
    const float s = static_cast<float>(size);
    FillRoundedBoxGradient(image, {0, 0, s, s}, CornerRadius(size), theme::kNavyTop, theme::kNavyBottom);
    const float margin = std::round(s * 0.125f);
    const float gap = std::max(1.0f, std::round(s / 24));
    const float cell = std::floor((s - 2 * margin - 2 * gap) / 3);
    const float start = std::round((s - (3 * cell + 2 * gap)) / 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const float x = start + c * (cell + gap), y = start + r * (cell + gap);
            const Rgb colour = (r == 0 && c == 2)   ? theme::kGivenDigit
                               : (r == 2 && c == 0) ? theme::kAccent
                               : (r + c) % 2        ? theme::kPaperTint
                                                    : theme::kPaper;
            FillRoundedBox(image, {x, y, x + cell, y + cell}, size >= 32 ? cell * 0.18f : 0, colour);
        }
}

uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

ArtImage PaintIcon(int size)
{
    // The icon loader keys out pure blue as the game's textures do: the rounded corners are
    // transparent, their edge pixels blend into the tile's own dark rim.
    ArtImage image(size, size, theme::kFrameDark);
    PaintEmblem(image);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (TileCoverage(size, x, y) < 0.5f) image.SetTransparent(x, y, true);
    return image;
}

std::vector<uint8_t> PaintIconRgba(int size)
{
    // Painted over black, an edge pixel holds coverage x colour: dividing by the coverage
    // gives back the tile's own colour, and the coverage becomes its alpha.
    ArtImage image(size, size, Rgb{0, 0, 0});
    PaintEmblem(image);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float alpha = TileCoverage(size, x, y);
            if (alpha <= 0) continue;
            const Rgb c = image.At(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = ToByte(c.r / alpha);
            p[1] = ToByte(c.g / alpha);
            p[2] = ToByte(c.b / alpha);
            p[3] = ToByte(alpha);
        }
    return rgba;
}
