// The real frame loop, run in process on a started game for a number of frames: the
// arrow keys at the board's edges, and the help panels followed through whole scroll
// cycles. Both are faults no end-to-end script caught: a Down arrow allowed past the bottom
// row (the next digit then writes past the 81 cells) and a panel jumping at the wrong frame.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/frame_hooks.h"
#include "tests/input/commands_fixture.h"

namespace {

class FrameLoopTest : public CommandsTest {
protected:
    // Runs the loop for `frames` frames; atEnd sees every frame after it was presented.
    void RunFrames(int frames, std::function<void(int frame)> atStart = {},
                   std::function<void(int frame)> atEnd = {})
    {
        Hooks hooks;
        hooks.frames = frames;
        hooks.atStart = std::move(atStart);
        hooks.atEnd = std::move(atEnd);
        SetFrameHooks(&hooks);
        game().RunFrameLoop();
        SetFrameHooks(nullptr);
    }

private:
    struct Hooks final : FrameHooks {
        void OnFrameStart(CSudokuGame&, int frame) override
        {
            if (atStart) atStart(frame);
        }
        void OnFrameEnd(CSudokuGame& game, int frame) override
        {
            if (atEnd) atEnd(frame);
            if (frame >= frames) game.running = false;
        }
        int frames = 0;
        std::function<void(int)> atStart, atEnd;
    };
};

// A held arrow key moves the cursor one cell per poll (every ninth frame) up to the board's
// edge and no further; the marker moves with it by its fixed steps and stays put at the edge.
TEST_F(FrameLoopTest, ArrowKeysHeldStopAtTheBoardsEdges)
{
    struct Case {
        const char* what;
        int key;
        int row, col;        // where the cursor starts
        int endRow, endCol;  // where it must end, six polls later
    };
    const Case cases[] = {
        {"Up at row 0", DIK_UP, 0, 4, 0, 4},          {"Down at row 8", DIK_DOWN, 8, 4, 8, 4},
        {"Left at column 0", DIK_LEFT, 4, 0, 4, 0},   {"Right at column 8", DIK_RIGHT, 4, 8, 4, 8},
        {"Up from row 2", DIK_UP, 2, 4, 0, 4},        {"Down from row 6", DIK_DOWN, 6, 4, 8, 4},
        {"Left from column 2", DIK_LEFT, 4, 2, 4, 0}, {"Right from column 6", DIK_RIGHT, 4, 6, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(kEmptyBoard);
        game().SelectCell(c.col, c.row);
        game().arrowKeyFrame = 0;
        const float x0 = game().target.translation._41, y0 = game().target.translation._42;
        ScriptSetKey(c.key, true);
        RunFrames(9 * 6);
        ScriptSetKey(c.key, false);
        RunFrames(1);

        EXPECT_EQ(game().cursorRow, c.endRow);
        EXPECT_EQ(game().cursorCol, c.endCol);
        EXPECT_NEAR(game().target.translation._41, x0 + 0.177f * (c.endCol - c.col), 1e-4);
        EXPECT_NEAR(game().target.translation._42, y0 - 0.29f * (c.endRow - c.row), 1e-4);

        // The next digit goes into the cell under the cursor, on the board.
        game().selectedDigit = 0;
        RunFrames(2, [](int frame) { ScriptSetKey(DIK_5, frame == 1); });
        int board[81];
        ASSERT_TRUE(game_fixture::ParseBoard(kEmptyBoard, board));
        board[c.endRow * 9 + c.endCol] = 5;
        EXPECT_EQ(GridText(), game_fixture::BoardText(board));
    }
}

// Both panels rise 0.005 a frame and drop back 5.8 once per cycle of 1160 frames, panel 2
// at the end of the cycle and panel 1 half a cycle after it, so that one follows the other;
// after each whole cycle both are back where they began.
TEST_F(FrameLoopTest, HelpPanelsScrollThroughWholeCyclesWithTheirJumpsHalfACycleApart)
{
    ASSERT_TRUE(game().infoScrolling);
    ASSERT_EQ(game().infoScrollFrame, 0);
    const auto y = [this](int panel) { return game().scenery[panel].translation._42; };
    const float start1 = y(1), start2 = y(2);
    float last1 = start1, last2 = start2;
    std::vector<int> drops1, drops2;
    std::vector<float> cycleEnd1, cycleEnd2;
    RunFrames(2 * 1160, {}, [&](int frame) {
        const float now1 = y(1), now2 = y(2);
        for (auto [now, last, drops] : {std::tuple{now1, last1, &drops1}, std::tuple{now2, last2, &drops2}}) {
            if (now < last) {
                drops->push_back(frame);
                EXPECT_NEAR(now - last, 0.005f - 5.8f, 1e-3) << "frame " << frame;
            } else {
                EXPECT_NEAR(now - last, 0.005f, 1e-4) << "frame " << frame;
            }
        }
        last1 = now1;
        last2 = now2;
        if (frame % 1160 == 0) {
            cycleEnd1.push_back(now1);
            cycleEnd2.push_back(now2);
        }
    });
    // Frame 1 scrolls from the counter's 0, so the jump at 580 is frame 581's.
    EXPECT_EQ(drops1, (std::vector<int>{581, 581 + 1160}));
    EXPECT_EQ(drops2, (std::vector<int>{1161}));
    for (const float end : cycleEnd1) EXPECT_NEAR(end, start1, 2e-3);
    for (const float end : cycleEnd2) EXPECT_NEAR(end, start2 + 5.8f, 2e-3) << "before its jump";
}

}  // namespace
