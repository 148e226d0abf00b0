// The generated media directory holds every file the game loads, each bitmap a 24-bit
// file that SDL reads, at the pixel size its quad covers on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/assets/media_dir.h"

namespace {

struct Expected {
    std::string path;
    int width, height;
};

// Pixel size of a quad in the client area, worked out here from the scene tables alone.
Expected Sized(const std::string& path, QuadList quad, float scaleX, float scaleY)
{
    float w = kQuadListSize[quad].width * scaleX, h = kQuadListSize[quad].height * scaleY;
    return {path, static_cast<int>(std::lround(w * kClientWidth / (2 * kViewHalfExtent))),
            static_cast<int>(std::lround(h * kClientHeight / (2 * kViewHalfExtent)))};
}

std::vector<Expected> EveryBitmapTheGameLoads()
{
    std::vector<Expected> list;
    for (const SceneSlot& s : kSceneSlots) list.push_back(Sized(s.bitmap, s.quad, s.scaleX, s.scaleY));
    list.push_back(
        Sized(kPlayfieldSlot.bitmap, kPlayfieldSlot.quad, kPlayfieldSlot.scaleX, kPlayfieldSlot.scaleY));
    // The marker spends the game at the stones' scale (the cell choice rebuilds it so).
    list.push_back(Sized(kTargetSlot.bitmap, kTileQuad, kStoneScaleX, kStoneScaleY));
    const SceneSlot& tile = kSceneSlots[TileSlot(1)];
    for (int d = 1; d <= 9; ++d) {
        list.push_back(Sized(Formatted(kTileHighlightFormat, d), tile.quad, tile.scaleX, tile.scaleY));
        list.push_back(Sized(Formatted(kBlackStoneFormat, d), kTileQuad, kStoneScaleX, kStoneScaleY));
        list.push_back(Sized(Formatted(kRedStoneFormat, d), kTileQuad, kStoneScaleX, kStoneScaleY));
    }
    for (int size : {48, 32, 16}) list.push_back({"icon" + std::to_string(size) + ".bmp", size, size});
    return list;
}

TEST(MediaDirectory, EveryBitmapLoadsAtItsScreenSize)
{
    std::vector<Expected> list = EveryBitmapTheGameLoads();
    for (const Expected& e : list) {
        SCOPED_TRACE(e.path);
        SDL_Surface* surface = SDL_LoadBMP(MediaFile(e.path).c_str());
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        EXPECT_EQ(surface->format->BitsPerPixel, 24);
        EXPECT_EQ(surface->w, e.width);
        EXPECT_EQ(surface->h, e.height);
        SDL_FreeSurface(surface);
    }
}

TEST(MediaDirectory, SizesMatchTheScreenLayout)
{
    // The sizes the screen layout gives, as a cross-check of the computation above.
    struct Case {
        const char* path;
        int width, height;
    };
    const Case cases[] = {{"spielbereich\\HG1.bmp", 894, 587},
                          {"spielbereich\\HG2.bmp", 894, 571},
                          {"spielbereich\\spielbereich.bmp", 492, 508},
                          {"spielbereich\\info1.bmp", 188, 536},
                          {"up\\Taste1.bmp", 38, 41},
                          {"button\\save.bmp", 58, 26},
                          {"steine\\rot\\stein1.bmp", 52, 52},
                          {"spielbereich\\target.bmp", 52, 52}};
    std::vector<Expected> list = EveryBitmapTheGameLoads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto it = std::find_if(list.begin(), list.end(), [&](const Expected& e) { return e.path == c.path; });
        ASSERT_NE(it, list.end());
        EXPECT_NEAR(it->width, c.width, 1);
        EXPECT_NEAR(it->height, c.height, 1);
    }
}

TEST(MediaDirectory, PuzzlesAndMusicArePresent)
{
    std::vector<std::string> files = {kDefaultPuzzle, kMusicFile};
    int collection = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MediaFile("spiele")))
        if (entry.path().extension() == ".txt" && entry.path().filename() != "spiel1.txt") ++collection;
    EXPECT_GE(collection, 30);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(MediaFile(f), error), 100u);
        EXPECT_FALSE(error);
    }
}

}  // namespace
