// Text from the DejaVu fonts, rendered with FreeType into an ArtImage. Texts are UTF-8
// (so umlauts and symbols reach FreeType as code points); sizes are in pixels.
#pragma once

#include <string>
#include <vector>

#include "assets/art_image.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

class FontText {
public:
    FontText() = default;
    ~FontText();
    FontText(const FontText&) = delete;
    FontText& operator=(const FontText&) = delete;

    // Opens a font file at a pixel size; false (with a line on stderr) when it cannot.
    bool Open(const std::string& path, float pixelSize);

    float Advance(const std::string& utf8) const;  // width of the pen travel in pixels
    float Ascent() const;                          // baseline below the top of a line
    float LineHeight() const;
    // Height above the baseline of the digits and capitals (for optical centring).
    float CapHeight() const;

    // Draws text with its pen starting at x on the baseline y.
    void Draw(ArtImage& image, float x, float baseline, const std::string& utf8, Rgb colour,
              float opacity = 1) const;
    void DrawCentred(ArtImage& image, float centreX, float baseline, const std::string& utf8, Rgb colour,
                     float opacity = 1) const;

    // Breaks text into lines no wider than width (at spaces; a word that is too long stays whole).
    std::vector<std::string> Wrap(const std::string& utf8, float width) const;

private:
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

std::u32string DecodeUtf8(const std::string& utf8);
