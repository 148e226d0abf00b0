// Tile and button painting over their own piece of backdrop.
#include "assets/paint_controls.h"

#include <cmath>

#include "assets/art_theme.h"
#include "assets/font_text.h"
#include "assets/paint_backdrop.h"
#include "assets/scene_geometry.h"

namespace {

// Builds a control in two stages: Key paints the blank key over the backdrop of its slot, then
// PaintDigitTile or PaintButton centres the text on it. Tiles choose between two colour sets,
// buttons use the normal one. The table is what ButtonTable hands out and also what PaintButton
// measures to find a common label size. When a face cannot be opened, the key comes back without
// that text.
constexpr ButtonInfo kButtons[kButtonCount] = {
    {ButtonKind::kClear, 13, "Löschen"}, {ButtonKind::kClose, 14, "Beenden"},
    {ButtonKind::kHelp, 15, "Hilfe"},    {ButtonKind::kSolve, 16, "Lösung"},
    {ButtonKind::kUndo, 17, "Zurück"},   {ButtonKind::kSave, 18, "Speichern"},
    {ButtonKind::kLoad, 19, "Laden"},    {ButtonKind::kSound, 20, "♪ Musik"},
};

struct Face {
    Rgb top, bottom, rim, label;
};
constexpr Face kNormal = {theme::kKeyTop, theme::kKeyBottom, theme::kKeyRim, theme::kKeyLabel};
constexpr Face kLit = {theme::kAccentLight, theme::kAccent, RgbBytes(255, 232, 176), RgbBytes(26, 36, 62)};

// The sheen is painted fully opaque; blend it back to a light touch.
void SoftenSheen(ArtImage& image, const ArtImage& before)
{
    // Keeps 88% of the earlier pixel: a channel of 0.5 under the white sheen ends at 0.5 x 0.88 +
    // 0.12 = 0.56. Outside the sheen both images agree, so nothing changes there.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) image.At(x, y) = Mix(before.At(x, y), image.At(x, y), 0.12f);
}

ArtImage Key(int slot, const Face& face, const std::string& fontDir)
{
    SlotGeometry g = SlotGeometryOf(kSceneSlots[slot]);
    ArtImage image(g.pixelWidth, g.pixelHeight);
    PaintBackdrop(image, g, fontDir);
    PixelRect box{0.5f, 0.5f, image.Width() - 0.5f, image.Height() - 0.5f};
    FillRoundedBox(image, box, 5, theme::kFrameDark);
    PixelRect body{1.5f, 1.5f, image.Width() - 1.5f, image.Height() - 1.5f};
    FillRoundedBoxGradient(image, body, 4, face.top, face.bottom);
    // The copy has to hold the finished body but not the sheen, and the rim has to wait until
    // after SoftenSheen, or it would fade to 12% as well.
    ArtImage before = image;
    PixelRect sheen{2.5f, 2.5f, image.Width() - 2.5f, std::round(image.Height() * 0.5f)};
    FillRoundedBox(image, sheen, 3, RgbBytes(255, 255, 255));
    SoftenSheen(image, before);
    StrokeRoundedBox(image, body, 4, 1, face.rim, 0.6f);
    return image;
}

}  // namespace

const ButtonInfo* ButtonTable()
{
    return kButtons;
}

ArtImage PaintDigitTile(int digit, bool highlighted, const std::string& fontDir)
{
    const Face& face = highlighted ? kLit : kNormal;
    ArtImage image = Key(TileSlot(digit), face, fontDir);
    FontText font;
    if (theme::OpenFace(font, fontDir, theme::kSansBold, 24)) {
        std::string text(1, static_cast<char>('0' + digit));
        float baseline = std::round(image.Height() / 2.0f + font.CapHeight() / 2);
        font.DrawCentred(image, image.Width() / 2.0f, baseline, text, face.label);
    }
    return image;
}

ArtImage PaintButton(const ButtonInfo& button, const std::string& fontDir)
{
    ArtImage image = Key(button.slot, kNormal, fontDir);
    FontText font;
    if (button.kind == ButtonKind::kClear) {
        // Tile-sized: a cross above a small label.
        FontText mark;
        if (theme::OpenFace(mark, fontDir, theme::kSansBold, 17))
            mark.DrawCentred(image, image.Width() / 2.0f, 22, "✕", kNormal.label);
        if (theme::OpenFace(font, fontDir, theme::kCondensedBold, 8))
            font.DrawCentred(image, image.Width() / 2.0f, image.Height() - 7.0f, button.label, kNormal.label);
        return image;
    }
    // One label size for all buttons: the largest at which the longest label still fits.
    static float labelSize = 0;
    // Measured once, by the first call for a button other than kClear, against that image's width;
    // later calls reuse the result, so it relies on those buttons being equally wide. The loop
    // tries 11, 10.5 and so on down to 8.5, and ends at 8 unmeasured when none of them fits.
    if (labelSize == 0) {
        labelSize = 11;
        for (; labelSize > 8; labelSize -= 0.5f) {
            bool fits = theme::OpenFace(font, fontDir, theme::kCondensedBold, labelSize);
            // A face that did not open leaves fits false, so Advance is not called on it.
            for (int i = 0; fits && i < kButtonCount; ++i)
                if (kButtons[i].kind != ButtonKind::kClear)
                    fits = font.Advance(kButtons[i].label) <= image.Width() - 9;
            if (fits) break;
        }
    }
    if (theme::OpenFace(font, fontDir, theme::kCondensedBold, labelSize)) {
        float baseline = std::round(image.Height() / 2.0f + font.CapHeight() / 2);
        font.DrawCentred(image, image.Width() / 2.0f, baseline, button.label, kNormal.label);
    }
    return image;
}
