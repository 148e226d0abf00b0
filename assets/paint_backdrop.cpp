// Backdrop painting in world coordinates, mapped into each bitmap's own pixels.
#include "assets/paint_backdrop.h"

#include <algorithm>
#include <cmath>

#include "assets/art_theme.h"
#include "assets/font_text.h"

PixelRect ImageRect(const SlotGeometry& g, WorldRect w)
{
    return {g.PixelX(w.left), g.PixelY(w.top), g.PixelX(w.right), g.PixelY(w.bottom)};
}

WorldRect WorldRectOf(const SlotGeometry& g)
{
    return {g.left, g.top, g.left + g.width, g.top - g.height};
}

namespace {

WorldRect Grown(WorldRect r, float screenPixels)
{
    // World units per screen pixel differ in x and y (the square view is stretched).
    float dx = screenPixels * 2 * kViewHalfExtent / kClientWidth;
    float dy = screenPixels * 2 * kViewHalfExtent / kClientHeight;
    return {r.left - dx, r.top + dy, r.right + dx, r.bottom - dy};
}

WorldRect Shifted(WorldRect r, float screenDown)
{
    float dy = screenDown * 2 * kViewHalfExtent / kClientHeight;
    return {r.left, r.top - dy, r.right, r.bottom - dy};
}

Rgb ClothAt(float screenX, float screenY)
{
    float t = std::clamp(screenY / kClientHeight, 0.0f, 1.0f);
    Rgb c = Mix(theme::kNavyTop, theme::kNavyBottom, t);
    // A soft light over the board, fading towards the edges.
    float dx = (screenX - kClientWidth * 0.42f) / kClientWidth,
          dy = (screenY - kClientHeight * 0.3f) / kClientHeight;
    float light = std::exp(-(dx * dx + dy * dy) * 3.0f) * 0.16f;
    float cloud = (SmoothNoise(screenX / 46, screenY / 46, 7) - 0.5f) * 0.05f;
    float grain =
        (HashNoise(static_cast<int>(std::floor(screenX)), static_cast<int>(std::floor(screenY)), 3) - 0.5f) *
        0.025f;
    return Scale(c, 1 + light + cloud + grain);
}

void PaintTitle(ArtImage& image, const SlotGeometry& g, const std::string& fontDir)
{
    // Centred in the command column, in the free space between the save and undo buttons.
    SlotGeometry save = SlotGeometryOf(kSceneSlots[18]);
    SlotGeometry undo = SlotGeometryOf(kSceneSlots[17]);
    float cx = g.PixelX(save.left + save.width / 2);
    float top = g.PixelY(save.top - save.height), bottom = g.PixelY(undo.top);
    float cy = (top + bottom) / 2;

    // A small board emblem: 3 x 3 squares, one of them red.
    float cell = 11, gap = 2, size = 3 * cell + 2 * gap;
    float ex = std::round(cx - size / 2), ey = std::round(cy - 52);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            PixelRect box{ex + c * (cell + gap), ey + r * (cell + gap), ex + c * (cell + gap) + cell,
                          ey + r * (cell + gap) + cell};
            Rgb colour = (r == 0 && c == 2) ? theme::kGivenDigit
                         : (r + c) % 2      ? theme::kPaperTint
                                            : theme::kPaper;
            FillRoundedBox(image, box, 2, colour);
        }

    FontText title, subtitle;
    if (theme::OpenFace(title, fontDir, theme::kSerifBold, 27))
        title.DrawCentred(image, cx, cy + 18, "Nelox", theme::kTitle);
    if (theme::OpenFace(subtitle, fontDir, theme::kSansBold, 10)) {
        subtitle.DrawCentred(image, cx, cy + 36, "S U D O K U", theme::kSubtitle);
    }
}

}  // namespace

void PaintBackdrop(ArtImage& image, const SlotGeometry& g, const std::string& fontDir)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) = ClothAt(ScreenX(g.WorldX(x + 0.5f)), ScreenY(g.WorldY(y + 0.5f)));

    // Tiles and buttons lie a little above the cloth.
    for (int slot = TileSlot(1); slot < kSceneSlotCount; ++slot) {
        WorldRect r = WorldRectOf(SlotGeometryOf(kSceneSlots[slot]));
        ShadowRoundedBox(image, ImageRect(g, Shifted(r, 2)), 5, 5, theme::kShadow, 0.55f);
    }

    // The board sits in a dark frame.
    WorldRect board = WorldRectOf(SlotGeometryOf(kPlayfieldSlot));
    ShadowRoundedBox(image, ImageRect(g, Shifted(Grown(board, 6), 3)), 8, 12, theme::kShadow, 0.7f);
    FillRoundedBox(image, ImageRect(g, Grown(board, 6)), 7, theme::kFrameDark);
    StrokeRoundedBox(image, ImageRect(g, Grown(board, 6)), 7, 1, theme::kFrameLight, 0.45f);

    // The help window: a frame like the board's around a dark inset.
    WorldRect window = HelpWindow();
    ShadowRoundedBox(image, ImageRect(g, Grown(window, 3)), 4, 6, theme::kShadow, 0.6f);
    FillRoundedBox(image, ImageRect(g, Grown(window, 3)), 4, theme::kFrameDark);
    StrokeRoundedBox(image, ImageRect(g, Grown(window, 3)), 4, 1, theme::kFrameLight, 0.45f);
    PixelRect inset = ImageRect(g, window);
    FillRect(image, static_cast<int>(std::lround(inset.left)), static_cast<int>(std::lround(inset.top)),
             static_cast<int>(std::lround(inset.right)), static_cast<int>(std::lround(inset.bottom)),
             theme::kWindowInset);

    PaintTitle(image, g, fontDir);
}

ArtImage PaintFirstBackground(const std::string& fontDir)
{
    SlotGeometry g = SlotGeometryOf(kSceneSlots[0]);
    ArtImage image(g.pixelWidth, g.pixelHeight);
    PaintBackdrop(image, g, fontDir);
    // Seen only through the help window: a quiet hint while the panels are away. It stays
    // faint, because the gap between the scrolling panels passes over it.
    WorldRect window = HelpWindow();
    float cx = g.PixelX((window.left + window.right) / 2), cy = g.PixelY((window.top + window.bottom) / 2);
    Rgb faint = Mix(theme::kWindowInset, theme::kSubtitle, 0.45f);
    float r = 24;
    StrokeRoundedBox(image, {cx - r, cy - 40 - r, cx + r, cy - 40 + r}, r, 2, faint);
    FontText mark, text;
    if (theme::OpenFace(mark, fontDir, theme::kSerifBold, 30))
        mark.DrawCentred(image, cx, cy - 40 + 11, "?", faint);
    if (theme::OpenFace(text, fontDir, theme::kSans, 11)) {
        text.DrawCentred(image, cx, cy + 8, "Hilfe: Taste I", faint);
        text.DrawCentred(image, cx, cy + 24, "oder Knopf „Hilfe“", faint);
    }
    return image;
}

ArtImage PaintSecondBackground(const std::string& fontDir)
{
    SlotGeometry g = SlotGeometryOf(kSceneSlots[3]);
    ArtImage image(g.pixelWidth, g.pixelHeight);
    PaintBackdrop(image, g, fontDir);
    PixelRect window = ImageRect(g, HelpWindow());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            bool inside = cx >= window.left && cx < window.right && cy >= window.top && cy < window.bottom;
            image.SetTransparent(x, y, inside);
        }
    return image;
}
