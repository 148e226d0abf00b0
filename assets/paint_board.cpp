// Playfield, stones and marker. The grid is laid into the gaps between the stone positions
// of the game's colX/rowY tables, so every stone sits exactly in its cell.
#include "assets/paint_board.h"

#include <algorithm>
#include <cmath>

#include "assets/art_theme.h"
#include "assets/font_text.h"
#include "assets/scene_geometry.h"

namespace {

constexpr float kStoneWidth = 0.56f * kStoneScaleX;
constexpr float kStoneHeight = 1.0f * kStoneScaleY;

// Index of the stone column (or row) whose cell holds the coordinate: cells reach to the
// middle of the gaps between neighbouring stones.
int ColumnOf(float worldX)
{
    for (int c = 0; c < 8; ++c)
        if (worldX < (kColX[c] + kStoneWidth + kColX[c + 1]) / 2) return c;
    return 8;
}
int RowOf(float worldY)
{
    for (int r = 0; r < 8; ++r)
        if (worldY > (kRowY[r] - kStoneHeight + kRowY[r + 1]) / 2) return r;
    return 8;
}

// Pixel column (or row) of the centre of the gap after stone column c (row r), in playfield pixels.
int GapColumn(const SlotGeometry& g, int c)
{
    return static_cast<int>(std::floor(g.PixelX((kColX[c] + kStoneWidth + kColX[c + 1]) / 2)));
}
int GapRow(const SlotGeometry& g, int r)
{
    return static_cast<int>(std::floor(g.PixelY((kRowY[r] - kStoneHeight + kRowY[r + 1]) / 2)));
}

// Paints a shape given by its coverage into a keyed bitmap: pixels less than half covered
// become transparent, the rest blend their edge into what shows behind them on screen.
template <typename Coverage, typename Colour>
void PaintKeyed(ArtImage& image, Rgb behind, Coverage coverage, Colour colour)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            float c = coverage(x + 0.5f, y + 0.5f);
            if (c < 0.5f) {
                image.SetTransparent(x, y, true);
                continue;
            }
            image.SetTransparent(x, y, false);
            image.At(x, y) = Mix(behind, colour(x, y), std::min(1.0f, (c - 0.5f) * 2 + 0.5f));
        }
}

}  // namespace

Rgb PaperAt(float worldX, float worldY)
{
    int box = RowOf(worldY) / 3 * 3 + ColumnOf(worldX) / 3;
    return box % 2 ? theme::kPaperTint : theme::kPaper;
}

ArtImage PaintPlayfield()
{
    SlotGeometry g = SlotGeometryOf(kPlayfieldSlot);
    ArtImage image(g.pixelWidth, g.pixelHeight);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            float wx = g.WorldX(x + 0.5f), wy = g.WorldY(y + 0.5f);
            float grain =
                (HashNoise(x, y, 11) - 0.5f) * 0.018f + (SmoothNoise(x / 9.0f, y / 3.0f, 5) - 0.5f) * 0.02f;
            image.At(x, y) = Scale(PaperAt(wx, wy), 1 + grain);
        }
    // Thin lines between cells, strong lines between the 3 x 3 boxes and around the board.
    for (int c = 0; c < 8; ++c) {
        int x = GapColumn(g, c);
        bool box = c % 3 == 2;
        if (box)
            FillRect(image, x - 1, 0, x + 2, image.Height(), theme::kBoxLine);
        else
            FillRect(image, x, 0, x + 1, image.Height(), theme::kThinLine);
    }
    for (int r = 0; r < 8; ++r) {
        int y = GapRow(g, r);
        bool box = r % 3 == 2;
        if (box)
            FillRect(image, 0, y - 1, image.Width(), y + 2, theme::kBoxLine);
        else
            FillRect(image, 0, y, image.Width(), y + 1, theme::kThinLine);
    }
    // The thin lines stop at the strong ones: redraw the strong crossings over them.
    for (int c = 2; c < 8; c += 3)
        FillRect(image, GapColumn(g, c) - 1, 0, GapColumn(g, c) + 2, image.Height(), theme::kBoxLine);
    FillRect(image, 0, 0, image.Width(), 2, theme::kBoxLine);
    FillRect(image, 0, image.Height() - 1, image.Width(), image.Height(), theme::kBoxLine);
    FillRect(image, 0, 0, 1, image.Height(), theme::kBoxLine);
    FillRect(image, image.Width() - 1, 0, image.Width(), image.Height(), theme::kBoxLine);
    return image;
}

ArtImage PaintStone(int digit, bool given, const std::string& fontDir)
{
    SlotGeometry g = StoneGeometry(0, 0);
    ArtImage image(g.pixelWidth, g.pixelHeight);
    const float w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
    const float radius = 8;
    auto body = [&](float px, float py) {
        return EdgeCoverage(RoundedBoxDistance(px, py, w / 2, h / 2, w / 2 - 0.25f, h / 2 - 0.25f, radius));
    };
    auto colour = [&](int x, int y) {
        float px = x + 0.5f, py = y + 0.5f;
        float d = RoundedBoxDistance(px, py, w / 2, h / 2, w / 2 - 0.25f, h / 2 - 0.25f, radius);
        Rgb c = Mix(theme::kStoneTop, theme::kStoneBottom, py / h);
        // Rim: light along the top and left, darker along the bottom and right.
        if (d > -1.6f) {
            float lean = (px / w + py / h) / 2;  // 0 at top-left, 1 at bottom-right
            c = lean > 0.5f ? Mix(c, theme::kStoneEdge, 0.85f) : Mix(c, RgbBytes(255, 255, 252), 0.7f);
        } else if (d > -3.2f && (px / w + py / h) > 1.15f) {
            c = Mix(c, theme::kStoneEdge, 0.35f);
        }
        return c;
    };
    PaintKeyed(image, theme::kPaper, body, colour);

    FontText font;
    if (theme::OpenFace(font, fontDir, theme::kSansBold, 33)) {
        std::string text(1, static_cast<char>('0' + digit));
        float baseline = std::round(h / 2 + font.CapHeight() / 2);
        font.DrawCentred(image, w / 2, baseline, text, given ? theme::kGivenDigit : theme::kEnteredDigit);
    }
    return image;
}

ArtImage PaintTarget()
{
    SlotGeometry g = TargetGeometry();
    ArtImage image(g.pixelWidth, g.pixelHeight);
    const float w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
    const float thickness = 4;
    auto ring = [&](float px, float py) {
        float d = RoundedBoxDistance(px, py, w / 2, h / 2, w / 2 - 0.25f, h / 2 - 0.25f, 8);
        return EdgeCoverage(std::max(d, -d - thickness));
    };
    auto colour = [&](int, int y) {
        float py = y + 0.5f;
        return Mix(theme::kAccentLight, theme::kAccentDark, py / h);
    };
    PaintKeyed(image, theme::kStoneBottom, ring, colour);
    return image;
}
