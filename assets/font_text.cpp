// FreeType glyph rendering with light hinting and kerning, blended by coverage.
#include "assets/font_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

// Turns UTF-8 text into positioned glyphs for measuring, wrapping and drawing. DecodeUtf8 yields
// code points, ForGlyphs walks them with a pen, and Advance and Draw are two visitors of that one
// walk, so measured and drawn widths agree. Wrap and DrawCentred build on Advance. Open must
// succeed first; without a face the measures return 0 and Draw paints nothing. Loading a glyph
// overwrites the face's single glyph slot, so even the const methods change shared state.
std::u32string DecodeUtf8(const std::string& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++i;
        // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 << 6 | 0x29 gives
        // U+00E9.
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = (cp << 6) | (utf8[i] & 0x3F);
        out.push_back(cp);
    }
    return out;
}

FontText::~FontText()
{
    // The face goes first, because closing the library also destroys the faces it still holds.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

bool FontText::Open(const std::string& path, float pixelSize)
{
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
        std::fprintf(stderr, "FreeType cannot start\n");
        return false;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        std::fprintf(stderr, "cannot open font %s\n", path.c_str());
        // A null face marks the object as unopened for the other methods and the destructor; the
        // library stays for another try.
        face_ = nullptr;
        return false;
    }
    // At 72 dpi a point equals a pixel, and FreeType takes 1/64 units: 27 pixels become 1728.
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72);
    return true;
}

namespace {
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

template <typename Visit>
void ForGlyphs(FT_Face face, const std::string& utf8, bool render, Visit visit)
{
    float pen = 0;
    FT_UInt previous = 0;
    for (char32_t cp : DecodeUtf8(utf8)) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the missing-glyph box, which takes no part in kerning.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x / 64.0f;
        }
        if (FT_Load_Glyph(face, index, kLoadFlags | (render ? FT_LOAD_RENDER : 0)) != 0) continue;
        visit(pen, face->glyph);
        pen += face->glyph->advance.x / 64.0f;
        previous = index;
    }
    // The closing call without a slot hands over the final pen position, which is the text's
    // width.
    visit(pen, nullptr);
}
}  // namespace

float FontText::Advance(const std::string& utf8) const
{
    float width = 0;
    if (!face_) return 0;
    ForGlyphs(face_, utf8, false, [&](float pen, FT_GlyphSlot slot) {
        if (!slot) width = pen;
    });
    return width;
}

float FontText::Ascent() const
{
    return face_ ? face_->size->metrics.ascender / 64.0f : 0;
}
float FontText::LineHeight() const
{
    return face_ ? face_->size->metrics.height / 64.0f : 0;
}

float FontText::CapHeight() const
{
    // The digit 8 is measured from its loaded outline, and its top above the baseline stands for
    // the cap height.
    if (!face_ || FT_Load_Char(face_, U'8', kLoadFlags) != 0) return 0;
    return face_->glyph->metrics.horiBearingY / 64.0f;
}

void FontText::Draw(ArtImage& image, float x, float baseline, const std::string& utf8, Rgb colour,
                    float opacity) const
{
    if (!face_) return;
    // Whole-pixel pen start keeps stems on pixel columns; the glyphs carry their own offsets.
    float x0 = std::round(x), y0 = std::round(baseline);
    ForGlyphs(face_, utf8, true, [&](float pen, FT_GlyphSlot slot) {
        if (!slot) return;
        const FT_Bitmap& bm = slot->bitmap;
        // The pen stays fractional and is rounded afresh for each glyph, so rounding errors do not
        // add up along the text.
        int left = static_cast<int>(std::lround(x0 + pen)) + slot->bitmap_left;
        int top = static_cast<int>(y0) - slot->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                unsigned char v = bm.buffer[row * bm.pitch + col];
                if (v)
                    image.Blend(left + static_cast<int>(col), top + static_cast<int>(row), colour,
                                v / 255.0f * opacity);
            }
    });
}

void FontText::DrawCentred(ArtImage& image, float centreX, float baseline, const std::string& utf8,
                           Rgb colour, float opacity) const
{
    Draw(image, centreX - Advance(utf8) / 2, baseline, utf8, colour, opacity);
}

std::vector<std::string> FontText::Wrap(const std::string& utf8, float width) const
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    // The bound is inclusive so that the last word, which ends at the text's end, is handled
    // before start passes it. Empty text gives no lines.
    while (start <= utf8.size()) {
        size_t end = utf8.find(' ', start);
        if (end == std::string::npos) end = utf8.size();
        std::string word = utf8.substr(start, end - start);
        std::string tryLine = line.empty() ? word : line + " " + word;
        if (!line.empty() && Advance(tryLine) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = tryLine;
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
