// The bitmap writer's files as SDL reads them: row order, row padding, and the colour key
// appearing only where a pixel is marked transparent.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "assets/bmp_file.h"
#include "tests/support/scratch_dir.h"

namespace {

Rgb8 SurfacePixel(SDL_Surface* s, int x, int y)
{
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
    Uint32 value = p[0] | (p[1] << 8) | (p[2] << 16);
    Rgb8 c;
    SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
    return c;
}

TEST(BmpFile, OddWidthImageReadsBackInPlace)
{
    // Width 3 needs three bytes of padding per row; a wrong pad shears the rows.
    ArtImage image(3, 2);
    const Rgb colours[2][3] = {{RgbBytes(255, 0, 0), RgbBytes(0, 255, 0), RgbBytes(10, 20, 30)},
                               {RgbBytes(1, 2, 3), RgbBytes(200, 100, 50), RgbBytes(255, 255, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.At(x, y) = colours[y][x];
    const ScratchDir dir("bmp-file");
    const std::string path = (dir / "odd.bmp").string();
    ASSERT_TRUE(WriteBmp(path, image));
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    ASSERT_EQ(s->format->BitsPerPixel, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(SurfacePixel(s, x, y), StoredColour(image, x, y)) << x << "," << y;
    EXPECT_EQ(SurfacePixel(s, 0, 0), (Rgb8{255, 0, 0}));
    EXPECT_EQ(SurfacePixel(s, 2, 1), (Rgb8{255, 255, 255}));
    SDL_FreeSurface(s);
}

TEST(BmpFile, KeyColourOnlyWhereTransparent)
{
    ArtImage image(2, 1);
    image.At(0, 0) = RgbBytes(0, 0, 255);  // painted pure blue but opaque
    image.At(1, 0) = RgbBytes(90, 90, 90);
    image.SetTransparent(1, 0, true);
    EXPECT_NE(StoredColour(image, 0, 0), kColorKey);
    EXPECT_EQ(StoredColour(image, 1, 0), kColorKey);
    // Out-of-range paint is clamped, not wrapped, and a near-blue colour stays as it is.
    image.At(0, 0) = {-0.5f, 0.1f, 1.7f};
    EXPECT_EQ(StoredColour(image, 0, 0), (Rgb8{0, 26, 255}));
}

}  // namespace
