// The painter's canvas: an RGB image with a per-pixel "transparent" mark, and the few
// anti-aliased shapes every bitmap is made of (rounded boxes, rings, lines) given as
// signed distances, so edges blend against whatever the caller says lies behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..1, display values (no gamma handling needed at this scale)
};

constexpr Rgb RgbBytes(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}
Rgb Mix(Rgb a, Rgb b, float t);  // a at t = 0, b at t = 1
Rgb Scale(Rgb c, float f);

class ArtImage {
public:
    ArtImage() = default;
    ArtImage(int width, int height, Rgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    Rgb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    bool IsTransparent(int x, int y) const
    {
        return transparent_[static_cast<std::size_t>(y) * width_ + x] != 0;
    }
    void SetTransparent(int x, int y, bool on)
    {
        transparent_[static_cast<std::size_t>(y) * width_ + x] = on;
    }

    // Paints colour over pixel (x, y) with the given coverage (0..1); outside pixels are ignored.
    void Blend(int x, int y, Rgb colour, float coverage);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
    std::vector<uint8_t> transparent_;
};

// Signed distance from (px, py) to a box of half size (hw, hh) centred at (cx, cy) with
// corner radius r: negative inside, positive outside, in pixels.
float RoundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r);

// Coverage of a pixel whose centre lies at signed distance d from an edge (1 inside, 0 outside).
float EdgeCoverage(float d);

struct PixelRect {
    float left, top, right, bottom;  // pixel edges, right/bottom exclusive
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};

// Fills a rounded box with a colour (or a vertical gradient top..bottom), anti-aliased.
void FillRoundedBox(ArtImage& image, PixelRect box, float radius, Rgb colour);
void FillRoundedBoxGradient(ArtImage& image, PixelRect box, float radius, Rgb top, Rgb bottom);
// Outline of a rounded box, thickness pixels wide, inside the box edge.
void StrokeRoundedBox(ArtImage& image, PixelRect box, float radius, float thickness, Rgb colour,
                      float opacity = 1);
// Soft shadow of a rounded box: coverage falls off over blur pixels outside the edge.
void ShadowRoundedBox(ArtImage& image, PixelRect box, float radius, float blur, Rgb colour, float opacity);
// Axis-aligned pixel-exact rectangle fill (no anti-aliasing), clipped to the image.
void FillRect(ArtImage& image, int left, int top, int right, int bottom, Rgb colour);

// Deterministic value noise in [0, 1) for textures; same inputs give the same value.
float HashNoise(int x, int y, uint32_t seed);
float SmoothNoise(float x, float y, uint32_t seed);
