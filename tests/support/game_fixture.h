// A started game without window or display: the recording device, the defaults, the scene
// and the default puzzle, media from the build's medien/, and every message box and file
// dialog answered by script. Unit tests of the game's own operations build on it.
//
// Board notation used by the helpers: 81 cells in reading order, whitespace ignored;
// '.' or '0' an empty cell, a digit a given digit, '+' and a digit an entered digit.
// Example row: "53.+4.7.. ".
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/board.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/win/host.h"
#include "platform/win/win_script.h"
#include "tests/support/files.h"
#include "tests/support/test_scratch.h"
#include "tests/support/test_seams.h"

namespace game_fixture {

// Parses the notation above into the game's encoding; false on a malformed text.
inline bool ParseBoard(std::string_view text, int board[81])
{
    int cell = 0;
    bool entered = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\t' || ch == '|') continue;
        if (ch == '+') {
            if (entered) return false;
            entered = true;
            continue;
        }
        if (cell == kCellCount) return false;
        if (ch == '.' || ch == '0') {
            if (entered) return false;
            board[cell++] = 0;
        } else if (ch >= '1' && ch <= '9') {
            board[cell++] = entered ? ch - '0' : (ch - '0') * 10;
            entered = false;
        } else {
            return false;
        }
    }
    return cell == kCellCount && !entered;
}

// The board in the notation above, rows separated by one blank: the canonical form that
// test expectations are compared in.
inline std::string BoardText(const int board[81])
{
    std::string text;
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (cell > 0 && cell % kBoardSize == 0) text += ' ';
        const int v = board[cell];
        if (v == 0) {
            text += '.';
        } else if (IsEnteredValue(v)) {
            text += '+';
            text += static_cast<char>('0' + v);
        } else if (IsGivenValue(v) && v % 10 == 0 && v <= 90) {
            text += static_cast<char>('0' + v / 10);
        } else {
            text += '?';
        }
    }
    return text;
}

// A test's board text in the canonical form, so expectations may be laid out freely.
inline std::string Board(std::string_view text)
{
    int board[kCellCount];
    if (!ParseBoard(text, board)) {
        ADD_FAILURE() << "malformed board text: " << text;
        return std::string("malformed board");
    }
    return BoardText(board);
}

// A stone's bitmap as one cell of the notation: the digit of a red stone, '+' and the digit
// of a black one, '.' for a stone that is not built, '?' for a built stone whose texture
// is missing or not a stone bitmap.
inline std::string StoneCell(const Class_3D_Object& stone)
{
    if (!stone.device && !stone.vertexBuffer) return ".";
    const char* path = TextureSourcePath(stone.texture);
    if (!path) return "?";
    const std::string p(path);
    const auto digitAfter = [&p](const std::string& marker) -> char {
        const auto at = p.rfind(marker);
        if (at == std::string::npos || at + marker.size() + 5 != p.size()) return 0;
        const char d = p[at + marker.size()];
        return (d >= '1' && d <= '9' && p.compare(at + marker.size() + 1, 4, ".bmp") == 0) ? d : 0;
    };
    if (const char d = digitAfter("steine/sw/stein")) return std::string("+") + d;
    if (const char d = digitAfter("steine/rot/stein")) return std::string(1, d);
    return "?";
}

}  // namespace game_fixture

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedHost_ = ChosenHost();
        ChooseHost(
            {.headless = true, .paced = false, .audio = false, .scripted = true, .recordingDevice = true});
        ResetTestSeams();
        liveBefore_ = LiveDirect3DObjects();

        game_ = std::make_unique<CSudokuGame>();
        ASSERT_TRUE(game().renderDevice.InitDevice(nullptr)) << "the recording device could not be made";
        game().SetDefaults();
        // The test programs live beside the build's medien/, but say so outright: a test
        // must never pick up media from wherever it happens to run.
        game().exeDir = NELOX_BINARY_DIR "/";
        game().BuildScene();
        ClearRecordedCalls();
    }

    void TearDown() override
    {
        game_.reset();
        EXPECT_EQ(LiveDirect3DObjects(), liveBefore_) << "Direct3D objects outlived the game";
        ResetTestSeams();
        ChooseHost(savedHost_);
        tempDir_.reset();
    }

    CSudokuGame& game() { return *game_; }

    // Replaces the board as a load would: empty board and undo stack, the cells given, the
    // givens in the solver's cells, the stones built upright, the play view.
    void SetBoard(std::string_view text)
    {
        int board[kCellCount];
        ASSERT_TRUE(game_fixture::ParseBoard(text, board)) << "malformed board text: " << text;
        CSudokuGame& g = game();
        g.solutionShown = false;
        g.ResetBoard(true);
        for (int cell = 0; cell < kCellCount; ++cell) {
            g.grid[cell] = board[cell];
            g.solver.cells[cell] = IsGivenValue(board[cell]) ? board[cell] / 10 : 0;
        }
        g.RebuildStones(g.grid, -1.0f);
    }

    std::string GridText() { return game_fixture::BoardText(game().grid); }

    // What the 81 stones show, in the notation of GridText.
    std::string StoneText()
    {
        std::string text;
        for (int cell = 0; cell < kCellCount; ++cell) {
            if (cell > 0 && cell % kBoardSize == 0) text += ' ';
            text += game_fixture::StoneCell(game().stones[cell]);
        }
        return text;
    }

    // The invariants every move keeps: placedCount counts the cells with a stone, a cell has
    // a built stone exactly when cellStone says so, and cellStone holds 0 for a given (red)
    // stone and the cell's own index for a black one.
    ::testing::AssertionResult StonesConsistent()
    {
        CSudokuGame& g = game();
        const int withStone = static_cast<int>(
            std::count_if(std::begin(g.cellStone), std::end(g.cellStone), [](int s) { return s != -1; }));
        if (withStone != g.placedCount)
            return ::testing::AssertionFailure()
                   << "placedCount " << g.placedCount << " but " << withStone << " cells with a stone";
        const int* shown = g.solutionShown ? g.solutionGrid : g.grid;
        for (int cell = 0; cell < kCellCount; ++cell) {
            const bool built = g.stones[cell].vertexBuffer != nullptr;
            const int expected = shown[cell] == 0 ? -1 : (IsGivenValue(shown[cell]) ? 0 : cell);
            if (built != (g.cellStone[cell] != -1) || g.cellStone[cell] != expected)
                return ::testing::AssertionFailure()
                       << "cell " << cell << ": cellStone " << g.cellStone[cell] << ", stone "
                       << (built ? "built" : "empty") << ", value " << shown[cell];
        }
        return ::testing::AssertionSuccess();
    }

    // A directory of this test's own, removed after the test.
    const std::filesystem::path& TempDir()
    {
        if (!tempDir_) tempDir_ = std::make_unique<TestScratchDir>();
        return tempDir_->path();
    }

    static void AnswerFileDialog(std::optional<std::string> path) { ScriptQueueFileAnswer(std::move(path)); }
    static const std::vector<std::string>& Messages() { return MessageBoxLog(); }

private:
    std::unique_ptr<CSudokuGame> game_;
    HostOptions savedHost_;
    int liveBefore_ = 0;
    std::unique_ptr<TestScratchDir> tempDir_;
};
