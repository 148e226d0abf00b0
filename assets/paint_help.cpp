// Help panel layout: a top-down flow of headings, paragraphs and labelled entries.
#include "assets/paint_help.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/art_theme.h"
#include "assets/font_text.h"
#include "assets/help_texts.h"
#include "assets/scene_geometry.h"

namespace {

// Paints a help sheet from top to bottom: PaintHelpPanel lays the paper and its grain, opens the
// fonts and then feeds the texts to a Flow in reading order. The Flow keeps one vertical position
// that each block starts from and moves down past itself, so the order of the calls is the layout.
// Nothing is clipped or shrunk to fit; the final position is only compared with the sheet's height
// and an overrun reported.
constexpr float kMargin = 11;

struct Fonts {
    FontText title, heading, body, cap, chip;
    // Stops at the first face that fails, leaving those after it unopened, so nothing may be drawn
    // with this set unless the result is true.
    bool Open(const std::string& dir)
    {
        return theme::OpenFace(title, dir, theme::kSerifBold, 17) &&
               theme::OpenFace(heading, dir, theme::kSansBold, 12) &&
               theme::OpenFace(body, dir, theme::kSans, 11) &&
               theme::OpenFace(cap, dir, theme::kSansBold, 10) &&
               theme::OpenFace(chip, dir, theme::kCondensedBold, 10);
    }
};

class Flow {
public:
    // Keeps references only: image and fonts must outlive the Flow.
    Flow(ArtImage& image, const Fonts& fonts) : image_(image), fonts_(fonts), y_(14) {}

    void Title(const char* text)
    {
        // y_ is the top of the free space while text is drawn from its baseline, hence the ascent
        // added before drawing.
        float baseline = y_ + fonts_.title.Ascent();
        fonts_.title.Draw(image_, kMargin, baseline, text, theme::kHelpHeading);
        y_ = baseline + 7;
        FillRect(image_, static_cast<int>(kMargin), static_cast<int>(y_),
                 image_.Width() - static_cast<int>(kMargin), static_cast<int>(y_) + 2, theme::kHelpRule);
        y_ += 10;
    }

    void Heading(const char* text)
    {
        y_ += 6;
        float baseline = y_ + fonts_.heading.Ascent();
        fonts_.heading.Draw(image_, kMargin, baseline, text, theme::kHelpHeading);
        y_ = baseline + 4;
        FillRect(image_, static_cast<int>(kMargin), static_cast<int>(y_),
                 image_.Width() - static_cast<int>(kMargin), static_cast<int>(y_) + 1,
                 Mix(theme::kHelpPaper, theme::kHelpHeading, 0.3f));
        y_ += 6;
    }

    void Paragraph(const char* text) { y_ = Lines(text, kMargin, image_.Width() - 2 * kMargin, y_) + 5; }

    // A label in a key cap (or a button chip) at the left, the text wrapped beside it.
    void Entry(const help::Entry& entry, bool button, float capWidth)
    {
        const FontText& labelFont = button ? fonts_.chip : fonts_.cap;
        float capHeight = button ? 17 : 16;
        PixelRect cap{kMargin + 0.5f, y_ + 0.5f, kMargin + capWidth - 0.5f, y_ + capHeight - 0.5f};
        if (button) {
            FillRoundedBox(image_, cap, 3, theme::kFrameDark);
            PixelRect inner{cap.left + 1, cap.top + 1, cap.right - 1, cap.bottom - 1};
            FillRoundedBoxGradient(image_, inner, 2.5f, theme::kKeyTop, theme::kKeyBottom);
        } else {
            // The same colour one pixel lower thickens the bottom edge, which makes the cap look
            // raised. It must be painted before the cap and its face.
            PixelRect shadow{cap.left, cap.top + 1, cap.right, cap.bottom + 1};
            FillRoundedBox(image_, shadow, 3, theme::kKeycapRim);
            FillRoundedBox(image_, cap, 3, theme::kKeycapRim);
            PixelRect inner{cap.left + 1, cap.top + 1, cap.right - 1, cap.bottom - 1};
            FillRoundedBox(image_, inner, 2.5f, theme::kKeycapFace);
        }
        float labelBaseline = std::round(y_ + capHeight / 2 + labelFont.CapHeight() / 2);
        labelFont.DrawCentred(image_, kMargin + capWidth / 2, labelBaseline, entry.label,
                              button ? theme::kKeyLabel : theme::kHelpHeading);
        float textLeft = kMargin + capWidth + 6;
        // The text keeps the right margin: on a sheet 200 wide with a 38 wide cap, it starts at 11
        // + 38 + 6 = 55 and may be 200 - 11 - 55 = 134 wide.
        float bottom = Lines(entry.text, textLeft, image_.Width() - kMargin - textLeft, y_ + 1);
        // Short text must not let the next entry run into the cap. With y_ at 100, a 16 high cap
        // and 14 pixel lines, one line ends at 115, so the cap's 117 wins and y_ becomes 121;
        // three lines end at 143 and give 147.
        y_ = std::max(bottom, y_ + capHeight + 1) + 4;
    }

    void Centred(const char* text)
    {
        y_ += 8;
        float baseline = y_ + fonts_.heading.Ascent();
        fonts_.heading.DrawCentred(image_, image_.Width() / 2.0f, baseline, text, theme::kHelpHeading);
        y_ = baseline + 6;
    }

    float Bottom() const { return y_; }

private:
    // Wrapped body text from top; returns the y below the last line.
    float Lines(const char* text, float left, float width, float top)
    {
        // A whole number of pixels per line keeps the spacing even. When Wrap returns no lines,
        // top comes back unchanged.
        float lineHeight = std::round(fonts_.body.LineHeight() + 1);
        float y = top;
        for (const std::string& line : fonts_.body.Wrap(text, width)) {
            fonts_.body.Draw(image_, left, y + fonts_.body.Ascent(), line, theme::kHelpText);
            y += lineHeight;
        }
        return y;
    }

    ArtImage& image_;
    const Fonts& fonts_;
    float y_;
};

}  // namespace

ArtImage PaintHelpPanel(int panel, const std::string& fontDir)
{
    SlotGeometry g = SlotGeometryOf(kSceneSlots[panel == 1 ? kInfoPanel1Slot : kInfoPanel2Slot]);
    ArtImage image(g.pixelWidth, g.pixelHeight, theme::kWindowInset);
    // The sheet's corners round off into the dark of the help window behind it.
    PixelRect sheet{0, 0, static_cast<float>(image.Width()), static_cast<float>(image.Height())};
    FillRoundedBox(image, sheet, 7, theme::kHelpPaper);
    // The grain goes on before any text, otherwise it would alter the letters too.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) = Scale(image.At(x, y), 1 + (HashNoise(x, y, 21 + panel) - 0.5f) * 0.02f);

    Fonts fonts;
    if (!fonts.Open(fontDir)) return image;
    Flow flow(image, fonts);
    if (panel == 1) {
        flow.Title(help::kTitle1);
        for (const char* text : help::kIntro) flow.Paragraph(text);
        flow.Heading(help::kKeysHeading);
        for (const help::Entry& e : help::kKeys) flow.Entry(e, false, 38);
    } else {
        flow.Title(help::kTitle2);
        flow.Heading(help::kMouseHeading);
        for (const help::Entry& e : help::kMouse) flow.Entry(e, false, 46);
        flow.Heading(help::kButtonsHeading);
        for (const help::Entry& e : help::kButtons) flow.Entry(e, true, 56);
        flow.Centred(help::kFarewell);
    }
    // Six pixels at the bottom count as margin: on a sheet 400 high, a flow ending at 400 is
    // reported as 6 pixels over. The position includes the gap left after the last block.
    if (flow.Bottom() > image.Height() - 6)
        std::fprintf(stderr, "help panel %d: text runs %.0f pixels past its sheet\n", panel,
                     flow.Bottom() - image.Height() + 6);
    return image;
}
