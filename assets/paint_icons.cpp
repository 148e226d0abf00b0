// Icon painting, scaled by the icon size so 16, 32 and 48 pixels all stay clear.
#include "assets/paint_icons.h"

#include <algorithm>
#include <cmath>

#include "assets/art_theme.h"

ArtImage PaintIcon(int size) {
    // Fully opaque: the window manager shows the icon as it is, without a colour key.
    ArtImage image(size, size, theme::kFrameDark);
    float s = static_cast<float>(size);
    FillRoundedBoxGradient(image, {0, 0, s, s}, s * 0.18f, theme::kNavyTop, theme::kNavyBottom);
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
