// The real game headless, frame after frame: every frame drawn in part (each command only
// where it shows, skipped frames not drawn at all) reads back exactly as the same frame
// drawn in full with skipping switched off, through a run of everything that moves: a tile
// chosen, the help panels slid in and scrolling, the cursor moving, digits placed, flips to
// the solution and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_capture.h"
#include "platform/win/host.h"
#include "platform/win/window.h"

namespace {

constexpr int kFrames = 420;

class EveryFrame : public FrameHooks {
public:
    void OnFrameStart(CSudokuGame& game, int frame) override
    {
        if (frame == 5) game.SelectTile(4);
        if (frame == 12) game.ToggleInfoPanels();
        if (frame == 40 || frame == 300) game.SelectCell(frame == 40 ? 3 : 7, frame == 40 ? 5 : 1);
        if (frame == 60 || frame == 130 || frame == 330) game.flipActive = true;
        if (frame == 200) game.PlaceDigit(game.cursorRow, game.cursorCol, 7);
        if (frame == 250) game.ToggleInfoPanels();
    }
    void OnFrameEnd(CSudokuGame& game, int frame) override
    {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::uint64_t hash = 1469598103934665603ull;
        if (ReadLastFrame(&rgba, &w, &h))
            for (std::uint8_t b : rgba) hash = (hash ^ b) * 1099511628211ull;
        hashes.push_back(hash);
        if (frame == kFrames) game.running = false;
    }
    std::vector<std::uint64_t> hashes;
};

std::vector<std::uint64_t> Play(bool frameSkip)
{
    ChooseHost({.headless = true, .paced = false, .scripted = true, .frameSkip = frameSkip});
    EveryFrame run;
    const HWND window = CreateMainWindow("Nelox", kMainClientWidth, kMainClientHeight);
    if (!window) return {};
    auto* game = new CSudokuGame;
    if (game->StartUp(nullptr)) {
        SetFrameHooks(&run);
        game->RunFrameLoop();
        SetFrameHooks(nullptr);
    }
    game->ReleaseMusic();
    delete game;
    DestroyMainWindow(window);
    return run.hashes;
}

TEST(FrameIdentity, EveryFrameDrawnInPartEqualsTheFrameDrawnInFull)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::vector<std::uint64_t> part = Play(true), full = Play(false);
    ASSERT_EQ(part.size(), static_cast<std::size_t>(kFrames)) << "the game did not run headless";
    ASSERT_EQ(full.size(), part.size());
    int differing = 0, first = 0;
    for (int i = 0; i < kFrames; ++i)
        if (part[i] != full[i] && differing++ == 0) first = i + 1;
    EXPECT_EQ(differing, 0) << "frames that differ, the first " << first;
}

}  // namespace
