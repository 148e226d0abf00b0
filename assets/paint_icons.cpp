// Icon painting, scaled by the icon size so 16, 32 and 48 pixels all stay clear.
#include "assets/paint_icons.h"

#include <algorithm>
#include <cmath>

#include "assets/art_theme.h"

ArtImage PaintIcon(int size) {
    // The icon loader keys out pure blue as the game's textures do: the rounded corners are
    // transparent, their edge pixels blend into the tile's own dark rim.
    ArtImage image(size, size, theme::kFrameDark);
    float s = static_cast<float>(size), radius = s * 0.18f;
    FillRoundedBoxGradient(image, {0, 0, s, s}, radius, theme::kNavyTop, theme::kNavyBottom);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (EdgeCoverage(RoundedBoxDistance(x + 0.5f, y + 0.5f, s / 2, s / 2, s / 2, s / 2, radius)) < 0.5f)
                image.SetTransparent(x, y, true);
    float margin = std::round(s * 0.125f);
    float gap = std::max(1.0f, std::round(s / 24));
    float cell = std::floor((s - 2 * margin - 2 * gap) / 3);
    float start = std::round((s - (3 * cell + 2 * gap)) / 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float x = start + c * (cell + gap), y = start + r * (cell + gap);
            Rgb colour = (r == 0 && c == 2) ? theme::kGivenDigit
                         : (r == 2 && c == 0) ? theme::kAccent
                         : (r + c) % 2        ? theme::kPaperTint
                                              : theme::kPaper;
            FillRoundedBox(image, {x, y, x + cell, y + cell}, size >= 32 ? cell * 0.18f : 0, colour);
        }
    return image;
}
