// The start-up scene as the player sees it, read back from headless frames at sample
// pixels: stones in their cells, the playfield in empty ones, the marker on the top-left
// cell, the help panels behind the second background until they are slid in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/e2e/script_builder.h"
#include "tests/support/game_run.h"
#include "tests/support/png_image.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

// Pixels in the stone area of a cell that are clearly red (a given digit's ink).
int RedPixels(const PngImage& img, int row, int col)
{
    int red = 0;
    const ClientPoint c = CellPoint(row, col);
    for (int dy = -18; dy <= 18; ++dy)
        for (int dx = -16; dx <= 16; ++dx) {
            const auto* p = img.At(c.x + dx, c.y + dy);
            if (p[0] > 120 && p[0] > p[1] + 60 && p[0] > p[2] + 60) ++red;
        }
    return red;
}

double Distance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

class ScenePixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        Script s;
        s.Line("shot " + (dir_ / "start.png").string()).Dump((dir_ / "start.json").string());
        s.Tap("I").Line("shot " + (dir_ / "panels.png").string()).Wait(1);
        s.Tap("5").Line("shot " + (dir_ / "tile.png").string()).Wait(1);
        const GameRun run = RunScript(dir_, s.Text());
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(start_.Load((dir_ / "start.png").string()));
        ASSERT_TRUE(panels_.Load((dir_ / "panels.png").string()));
        ASSERT_TRUE(tile_.Load((dir_ / "tile.png").string()));
        grid_ = ReadDump(dir_ / "start.json")["grid"].Ints();
        ASSERT_EQ(grid_.size(), 81u);
    }
    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
    PngImage start_, panels_, tile_;
    std::vector<int> grid_;
};

}  // namespace

TEST_F(ScenePixels, StonesPlayfieldMarkerAndPanels)
{
    ASSERT_EQ(start_.width, 894);
    ASSERT_EQ(start_.height, 567);

    // Red ink in every cell with a given, none in the empty cells (the marker's cell aside).
    for (int cell = 1; cell < 81; ++cell) {
        const int red = RedPixels(start_, cell / 9, cell % 9);
        if (grid_[cell])
            EXPECT_GT(red, 8) << "no red digit in given cell " << cell;
        else
            EXPECT_LT(red, 3) << "red pixels in empty cell " << cell;
    }

    // Empty cells all show the same playfield.
    std::vector<int> empty;
    for (int cell = 1; cell < 81; ++cell)
        if (!grid_[cell]) empty.push_back(cell);
    ASSERT_GE(empty.size(), 2u);
    double a[3], b[3];
    const ClientPoint pa = CellPoint(empty[0] / 9, empty[0] % 9), pb = CellPoint(empty[1] / 9, empty[1] % 9);
    start_.Mean(pa.x, pa.y, 10, a);
    start_.Mean(pb.x, pb.y, 10, b);
    EXPECT_LT(Distance(a, b), 12.0);

    // The marker frames the top-left cell: the left edge of that cell looks different from
    // the left edge of another cell of the same kind (given or empty).
    int other = -1;
    for (int cell = 1; cell < 81 && other < 0; ++cell)
        if ((grid_[cell] != 0) == (grid_[0] != 0)) other = cell;
    ASSERT_GE(other, 0);
    double marked[3], plain[3];
    const ClientPoint c0 = CellPoint(0, 0), co = CellPoint(other / 9, other % 9);
    start_.Mean(c0.x - 24, c0.y, 2, marked);
    start_.Mean(co.x - 24, co.y, 2, plain);
    EXPECT_GT(Distance(marked, plain), 20.0) << "no marker at the top-left cell";

    // The help panels are hidden at start-up and show through the window of the second
    // background once slid in.
    double before[3], after[3];
    start_.Mean(800, 280, 30, before);
    panels_.Mean(800, 280, 30, after);
    EXPECT_GT(Distance(before, after), 10.0) << "the panel area did not change when the panels were shown";
    // Outside that window the screen is unchanged.
    start_.Mean(655, 280, 10, before);
    panels_.Mean(655, 280, 10, after);
    EXPECT_LT(Distance(before, after), 1.0);

    // Tile 5 highlighted after the 5 key.
    const ClientPoint t5 = TilePoint(5);
    start_.Mean(t5.x, t5.y, 12, before);
    tile_.Mean(t5.x, t5.y, 12, after);
    EXPECT_GT(Distance(before, after), 8.0) << "tile 5 is not highlighted";
}
