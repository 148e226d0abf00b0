// What the bitmaps must show for the scene to work: blue only where a blended quad lets
// the scene behind show through, the help window in the second background, grid lines in
// the gaps between the stones, a highlighted tile that looks different.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/bmp_file.h"
#include "tests/assets/media_dir.h"

namespace {

// A failed read is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value. The caller then goes on with whatever bmp holds, so tests that index
// pixels assert a size first.
BmpPixels Load(const std::string& gamePath)
{
    BmpPixels bmp;
    EXPECT_TRUE(ReadBmp(MediaFile(gamePath), bmp)) << gamePath;
    return bmp;
}

// Counts exact matches with kColorKey: the comparison binds tighter than +=, so a match adds 1 and
// the slightest colour difference adds 0.
int KeyPixels(const BmpPixels& bmp)
{
    int n = 0;
    for (const Rgb8& p : bmp.pixels) n += p == kColorKey;
    return n;
}

// Plain sum of the channels, from 0 for black to 765 for white. The thresholds in the tests below
// are on this scale: 150 is an average of 50 per channel.
int Brightness(Rgb8 p)
{
    return p.r + p.g + p.b;
}

TEST(MediaBitmaps, UnblendedBitmapsHaveNoKeyColour)
{
    // Without blending a key pixel is drawn black, so these must not contain one.
    std::vector<std::string> paths = {kPlayfieldSlot.bitmap};
    for (const SceneSlot& s : kSceneSlots)
        if (!s.alphaBlend) paths.push_back(s.bitmap);
    // Highlight bitmaps are added by name, so they are checked whatever the blend flags in the
    // slot table say.
    for (int d = 1; d <= 9; ++d) paths.push_back(Formatted(kTileHighlightFormat, d));
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        EXPECT_EQ(KeyPixels(Load(p)), 0);
    }
}

TEST(MediaBitmaps, SecondBackgroundIsBlueExactlyInTheHelpWindow)
{
    // Picked by position, so reordering kSceneSlots makes this test look at another bitmap.
    const SceneSlot& slot = kSceneSlots[3];
    BmpPixels bmp = Load(slot.bitmap);
    ASSERT_GT(bmp.width, 0);
    float worldWidth = kQuadListSize[slot.quad].width * slot.scaleX;
    float worldHeight = kQuadListSize[slot.quad].height * slot.scaleY;
    const SceneSlot& panel = kSceneSlots[kInfoPanel1Slot];
    float panelRight = panel.moveX + kQuadListSize[panel.quad].width * panel.scaleX;
    const WorldRect window = HelpWindow();
    int inside = 0, insideBlue = 0, outsideBlue = 0;
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            // Samples the pixel's centre, hence the 0.5. World y grows upwards while bitmap rows
            // run downwards, so the offset is added for x and subtracted for y.
            float wx = slot.moveX + (x + 0.5f) / bmp.width * worldWidth;
            float wy = slot.moveY - (y + 0.5f) / bmp.height * worldHeight;
            bool blue = bmp.At(x, y) == kColorKey;
            // One pixel of slack at every edge of the window.
            float px = worldWidth / bmp.width, py = worldHeight / bmp.height;
            // The panels must show over nearly the whole height; the window ends where it says.
            bool surelyIn = wx > panel.moveX + px && wx < panelRight - px && wy < 1.40f && wy > -1.40f;
            // Pixels that are neither surelyIn nor surelyOut fall in the tolerance band and are
            // counted nowhere, so either colour is accepted there.
            bool surelyOut = wx < panel.moveX - px || wx > panelRight + px || wy > window.top + py ||
                             wy < window.bottom - py;
            if (surelyIn) ++inside, insideBlue += blue;
            if (surelyOut) outsideBlue += blue;
        }
    // Guards the next check: with no pixel classed as inside, 0 blue of 0 would pass.
    EXPECT_GT(inside, 150 * 500);
    EXPECT_EQ(insideBlue, inside);
    EXPECT_EQ(outsideBlue, 0);
}

TEST(MediaBitmaps, HighlightedTilesDifferFromNormalOnes)
{
    for (int d = 1; d <= 9; ++d) {
        SCOPED_TRACE(d);
        BmpPixels normal = Load(Formatted(kTileNormalFormat, d)),
                  lit = Load(Formatted(kTileHighlightFormat, d));
        // The loop below indexes both images with one i, so unequal sizes must stop the test here.
        ASSERT_EQ(normal.pixels.size(), lit.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < normal.pixels.size(); ++i) {
            const Rgb8 a = normal.pixels[i], b = lit.pixels[i];
            // Sums the three channel distances and adds 1 if the total exceeds 60. For example,
            // (10,20,30) against (40,40,45) gives 30+20+15 = 65 and counts as differing.
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
        }
        EXPECT_GT(differing, normal.pixels.size() / 2);
    }
}

TEST(MediaBitmaps, StonesHaveKeyedCornersAndDistinctDigits)
{
    for (const char* format : {kBlackStoneFormat, kRedStoneFormat}) {
        // Starts empty for each format, so a digit is compared with the earlier digits of its own
        // colour, not with the other set.
        std::vector<BmpPixels> stones;
        for (int d = 1; d <= 9; ++d) {
            SCOPED_TRACE(Formatted(format, d));
            BmpPixels s = Load(Formatted(format, d));
            ASSERT_GT(s.width, 10);
            // These are the last valid indices, not sizes, which is why the loops below run up to
            // and including them.
            int w = s.width - 1, h = s.height - 1;
            EXPECT_EQ(s.At(0, 0), kColorKey);
            EXPECT_EQ(s.At(w, 0), kColorKey);
            EXPECT_EQ(s.At(0, h), kColorKey);
            EXPECT_EQ(s.At(w, h), kColorKey);
            // The body is opaque from edge to edge along the middle lines.
            for (int i = 0; i <= w; ++i) EXPECT_NE(s.At(i, h / 2), kColorKey);
            for (int i = 0; i <= h; ++i) EXPECT_NE(s.At(w / 2, i), kColorKey);
            for (const BmpPixels& other : stones) EXPECT_NE(other.pixels, s.pixels);
            stones.push_back(s);
        }
    }
}

TEST(MediaBitmaps, GivenDigitsAreRedAndEnteredOnesDark)
{
    for (int d = 1; d <= 9; ++d) {
        SCOPED_TRACE(d);
        BmpPixels red = Load(Formatted(kRedStoneFormat, d)), black = Load(Formatted(kBlackStoneFormat, d));
        int reddish = 0, dark = 0;
        // The limits on green and blue keep light paper tones, which also have a high red value,
        // from counting as red.
        for (const Rgb8& p : red.pixels) reddish += p.r > 120 && p.g < 80 && p.b < 80;
        for (const Rgb8& p : black.pixels) dark += Brightness(p) < 150;
        EXPECT_GT(reddish, 60);
        EXPECT_GT(dark, 60);
    }
}

TEST(MediaBitmaps, TargetIsAFrameWithATransparentMiddle)
{
    BmpPixels t = Load(kTargetSlot.bitmap);
    ASSERT_GT(t.width, 10);
    int w = t.width, h = t.height;
    // Covers the middle half in each direction: for a 52-pixel side, 13 to 38.
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) ASSERT_EQ(t.At(x, y), kColorKey) << x << "," << y;
    EXPECT_NE(t.At(w / 2, 1), kColorKey);
    EXPECT_NE(t.At(w / 2, h - 2), kColorKey);
    EXPECT_NE(t.At(1, h / 2), kColorKey);
    EXPECT_NE(t.At(w - 2, h / 2), kColorKey);
}

TEST(MediaBitmaps, GridLinesLieBetweenTheStones)
{
    BmpPixels field = Load(kPlayfieldSlot.bitmap);
    ASSERT_GT(field.width, 100);
    const float width = kQuadListSize[kTileQuad].width * kPlayfieldSlot.scaleX;
    const float height = kQuadListSize[kTileQuad].height * kPlayfieldSlot.scaleY;
    const float stoneW = kQuadListSize[kTileQuad].width * kStoneScaleX, stoneH = kStoneScaleY;
    // Turns a world position into a fractional pixel position; py subtracts the other way round
    // because world y points up. Rounding is left to the callers.
    auto px = [&](float wx) { return (wx - kPlayfieldSlot.moveX) / width * field.width; };
    auto py = [&](float wy) { return (kPlayfieldSlot.moveY - wy) / height * field.height; };
    // Inside every stone's cell (a pixel in from its edges) there is only paper: light pixels.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // Rounds inwards and then steps one pixel further. Edges at 10.4 and 62.6 give x0 = 12
            // and x1 = 61, and since x1 is exclusive, columns 12 to 60 are tested.
            int x0 = static_cast<int>(std::ceil(px(kColX[c]))) + 1,
                x1 = static_cast<int>(px(kColX[c] + stoneW)) - 1;
            int y0 = static_cast<int>(std::ceil(py(kRowY[r]))) + 1,
                y1 = static_cast<int>(py(kRowY[r] - stoneH)) - 1;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) ASSERT_GT(Brightness(field.At(x, y)), 550) << r << "," << c;
        }
    // In each gap between stones a line: dark between boxes, lighter within a box.
    int mid = field.height / 2 + 10;
    for (int c = 0; c < 8; ++c) {
        int x = static_cast<int>(std::floor(px((kColX[c] + stoneW + kColX[c + 1]) / 2)));
        int darkest = 765;
        // Takes the darkest of three neighbouring pixels, so a line that rounding put one pixel
        // off the computed centre is still found.
        for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, Brightness(field.At(x + dx, mid)));
        // Columns 2 and 5 end a box; the other six gaps lie within one.
        if (c % 3 == 2)
            EXPECT_LT(darkest, 250) << "box line after column " << c;
        else
            EXPECT_TRUE(darkest >= 250 && darkest < 540) << "cell line after column " << c << ": " << darkest;
    }
}

}  // namespace
