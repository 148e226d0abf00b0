// Canvas storage and the anti-aliased shape primitives of the painters.
#include "assets/art_image.h"

#include <algorithm>
#include <cmath>

// Draws shapes by distance: for each pixel near a box, the distance from its centre to the rounded
// edge becomes a coverage, and Blend mixes the colour in by that amount. ForBoxPixels supplies the
// clipped pixel loop, and the fill, stroke and shadow differ only in how they turn distance into
// coverage. Later shapes paint over earlier ones, so call order is layer order.
Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb c, float f)
{
    return {c.r * f, c.g * f, c.b * f};
}

ArtImage::ArtImage(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height, fill),
      transparent_(static_cast<size_t>(width) * height, 0)
{
}

void ArtImage::Blend(int x, int y, Rgb colour, float coverage)
{
    // At does no bounds check, so this test is what lets shapes reach over the image border.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    Rgb& p = At(x, y);
    p = Mix(p, colour, std::min(coverage, 1.0f));
}

float RoundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r)
{
    // A radius beyond half the shorter side would turn the inner core inside out; limited, it
    // gives fully round ends.
    r = std::min({r, hw, hh});
    // Measures from the core left when the radius is taken off each side. With half size 10 by 6
    // and radius 2, a point 13 right of the centre has qx = 5 and qy = -4, so the result is 5 - 2
    // = 3, its distance past the edge.
    float qx = std::fabs(px - cx) - (hw - r);
    float qy = std::fabs(py - cy) - (hh - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - r;
}

float EdgeCoverage(float d)
{
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

namespace {

template <typename Paint>
void ForBoxPixels(ArtImage& image, PixelRect box, float margin, Paint paint)
{
    int x0 = std::max(0, static_cast<int>(std::floor(box.left - margin)));
    int y0 = std::max(0, static_cast<int>(std::floor(box.top - margin)));
    int x1 = std::min(image.Width(), static_cast<int>(std::ceil(box.right + margin)));
    int y1 = std::min(image.Height(), static_cast<int>(std::ceil(box.bottom + margin)));
    float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    float hw = box.Width() / 2, hh = box.Height() / 2;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) paint(x, y, cx, cy, hw, hh);
}

}  // namespace

void FillRoundedBox(ArtImage& image, PixelRect box, float radius, Rgb colour)
{
    FillRoundedBoxGradient(image, box, radius, colour, colour);
}

void FillRoundedBoxGradient(ArtImage& image, PixelRect box, float radius, Rgb top, Rgb bottom)
{
    ForBoxPixels(image, box, 1, [&](int x, int y, float cx, float cy, float hw, float hh) {
        float d = RoundedBoxDistance(x + 0.5f, y + 0.5f, cx, cy, hw, hh, radius);
        float t = std::clamp((y + 0.5f - box.top) / box.Height(), 0.0f, 1.0f);
        image.Blend(x, y, Mix(top, bottom, t), EdgeCoverage(d));
    });
}

void StrokeRoundedBox(ArtImage& image, PixelRect box, float radius, float thickness, Rgb colour,
                      float opacity)
{
    ForBoxPixels(image, box, 1, [&](int x, int y, float cx, float cy, float hw, float hh) {
        float d = RoundedBoxDistance(x + 0.5f, y + 0.5f, cx, cy, hw, hh, radius);
        // With thickness 2, d = -1 gives -1, full coverage; d = -3 gives 1, none.
        float ring = std::max(d, -d - thickness);  // inside the band [-thickness, 0]
        image.Blend(x, y, colour, EdgeCoverage(ring) * opacity);
    });
}

void ShadowRoundedBox(ArtImage& image, PixelRect box, float radius, float blur, Rgb colour, float opacity)
{
    ForBoxPixels(image, box, blur + 1, [&](int x, int y, float cx, float cy, float hw, float hh) {
        float d = RoundedBoxDistance(x + 0.5f, y + 0.5f, cx, cy, hw, hh, radius);
        // The inside gets full opacity, so the box itself must be painted after its shadow.
        // Halfway through the blur t is 0.5 and a quarter of the opacity remains.
        float t = std::clamp(1.0f - d / blur, 0.0f, 1.0f);
        image.Blend(x, y, colour, t * t * opacity);
    });
}

void FillRect(ArtImage& image, int left, int top, int right, int bottom, Rgb colour)
{
    for (int y = std::max(0, top); y < std::min(image.Height(), bottom); ++y)
        for (int x = std::max(0, left); x < std::min(image.Width(), right); ++x) image.At(x, y) = colour;
}

float HashNoise(int x, int y, uint32_t seed)
{
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the quotient cannot round up to 1.
    return (h & 0xFFFFFF) / 16777216.0f;
}

float SmoothNoise(float x, float y, uint32_t seed)
{
    // floor keeps cells even below zero: -0.5 lies in cell -1 with fraction 0.5.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = HashNoise(ix, iy, seed), b = HashNoise(ix + 1, iy, seed);
    float c = HashNoise(ix, iy + 1, seed), d = HashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
