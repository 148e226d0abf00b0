// The scene built at start-up: every slot's bitmap, blending and place on screen, the
// default puzzle, the number stones, and sliding the help panels in and out.
#include <cmath>
#include <string>

#include "render/scene_layout.h"
#include "tests/render/world_area.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr float kTolerance = 1e-4f;

// Plain aggregate, filled by position: the area's four numbers go in as left, right, bottom, top,
// so the bottom edge comes before the top one in each row.
struct PlacedObject {
    int slot;  // -1 the playfield, -2 the target
    const char* bitmap;
    bool blend;
    WorldArea area;
};

// Where each object must end up, left to right and bottom to top.
const PlacedObject kPlaced[] = {
    {0, "spielbereich\\HG1.bmp", false, {-1.45f, 1.45f, -1.55f, 1.45f}},
    {1, "spielbereich\\info1.bmp", false, {2.83f, 3.44f, -1.3134f, 1.43f}},
    {2, "spielbereich\\info2.bmp", false, {2.83f, 3.44f, -4.2234f, -1.48f}},
    {3, "spielbereich\\HG2.bmp", true, {-1.45f, 1.45f, -1.45f, 1.47f}},
    {4, "up\\Taste1.bmp", false, {-1.395f, -1.2718f, 1.13f, 1.34f}},
    {8, "up\\Taste5.bmp", false, {-1.395f, -1.2718f, 0.097f, 0.307f}},
    {12, "up\\Taste9.bmp", false, {-1.395f, -1.2718f, -0.94f, -0.73f}},
    {13, "button\\clear.bmp", false, {-1.395f, -1.2718f, -1.3f, -1.09f}},
    {14, "button\\close.bmp", false, {0.575f, 0.7626f, -1.305f, -1.17f}},
    {17, "button\\undo.bmp", false, {0.575f, 0.7626f, -0.525f, -0.39f}},
    {20, "button\\sound.bmp", false, {0.575f, 0.7626f, 1.195f, 1.33f}},
    {-1, "spielbereich\\spielbereich.bmp", false, {-1.173f, 0.423f, -1.31f, 1.29f}},
    {-2, "spielbereich\\target.bmp", true, {-1.175f, -0.9846f, 1.0f, 1.29f}},
};

class Scene : public GameFixture {
protected:
    // Hands out the game's own object by reference. The playfield and the target are kept outside
    // the scenery array, hence the two negative numbers; other values index the array directly.
    Class_3D_Object& ObjectOf(int slot)
    {
        if (slot == -1) return game().playfield;
        if (slot == -2) return game().target;
        return game().scenery[slot];
    }
};

TEST_F(Scene, ObjectsHaveTheirBitmapsBlendingAndPlaces)
{
    for (const PlacedObject& p : kPlaced) {
        SCOPED_TRACE(p.bitmap);
        const Class_3D_Object& object = ObjectOf(p.slot);
        const char* path = TextureSourcePath(object.texture);
        // An ASSERT ends the whole test, so after a missing texture the later rows go unchecked,
        // while a failed EXPECT lets the loop carry on.
        ASSERT_NE(path, nullptr) << "no texture";
        EXPECT_STREQ(path, game().MediaPath(p.bitmap).GetString());
        EXPECT_EQ(object.alphaBlend, p.blend);
        WorldArea area;
        // AreaOf takes the smallest and largest x and y of the six transformed vertices, so the
        // order in which a quad lists its corners doesn't matter here.
        ASSERT_TRUE(AreaOf(object, &area));
        EXPECT_NEAR(area.left, p.area.left, kTolerance);
        EXPECT_NEAR(area.right, p.area.right, kTolerance);
        EXPECT_NEAR(area.bottom, p.area.bottom, kTolerance);
        EXPECT_NEAR(area.top, p.area.top, kTolerance);
    }
}

TEST_F(Scene, UsesTwentyOneSlotsAndLeavesTheRestEmpty)
{
    EXPECT_EQ(game().sceneryCount, 21);
    for (int slot = 0; slot < 21; ++slot)
        EXPECT_NE(game().scenery[slot].vertexBuffer, nullptr) << "slot " << slot;
    // Slots 21 to 23 must still have null pointers; the count alone would not show that something
    // had been built there.
    for (int slot = 21; slot < 24; ++slot) {
        EXPECT_EQ(game().scenery[slot].device, nullptr) << "slot " << slot;
        EXPECT_EQ(game().scenery[slot].vertexBuffer, nullptr) << "slot " << slot;
    }
}

// A media directory of the test's own, with the default puzzle given as text (or missing).
class DefaultPuzzle : public GameFixture {
protected:
    // Builds a second game beside the fixture's own. The puzzle file and exeDir are in place
    // before BuildScene, which comes last. A null puzzleText still creates the directory but no
    // file; an empty string would create an empty file.
    void StartWith(const char* puzzleText)
    {
        const auto spiele = TempDir() / "medien" / "spiele";
        std::filesystem::create_directories(spiele);
        if (puzzleText) WriteFile(spiele / "spiel1.txt", puzzleText);
        started_ = std::make_unique<CSudokuGame>();
        ASSERT_TRUE(started_->renderDevice.InitDevice(nullptr));
        started_->SetDefaults();
        started_->exeDir = (TempDir().string() + "/").c_str();
        started_->BuildScene();
    }
    void TearDown() override
    {
        // The second game is destroyed first, while what the base fixture set up still stands.
        started_.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<CSudokuGame> started_;
};

TEST_F(DefaultPuzzle, OnlyItsGivensAreShown)
{
    // A star marks a given, and digits without one stay hidden. Row 0 gives 5 in column 0 and 7 in
    // column 4, row 1 gives 1 in column 3: three stones. The 3, 4, 6, 9 and 5 must not show.
    StartWith("|*5|3|4|0|*7|0|0|0|0\n|6|0|0|*1|9|5|0|0|0\n");
    EXPECT_EQ(game_fixture::BoardText(started_->grid),
              game_fixture::Board("5...7.... ...1....." + std::string(63, '.')));
    EXPECT_EQ(started_->placedCount, 3);
    EXPECT_EQ(started_->cellStone[0], 0);
    EXPECT_EQ(started_->cellStone[CellIndex(1, 3)], 0);
    // The solver gets the givens only: the starred 1 arrives, while the unstarred 6 at row 1,
    // column 0 stays 0.
    EXPECT_EQ(started_->solver.cells[CellIndex(1, 3)], 1);
    EXPECT_EQ(started_->solver.cells[CellIndex(1, 0)], 0);
}

TEST_F(DefaultPuzzle, MissingFileLeavesTheBoardEmpty)
{
    ::testing::internal::CaptureStdout();
    StartWith(nullptr);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(game_fixture::BoardText(started_->grid), game_fixture::Board(std::string(81, '.')));
    EXPECT_EQ(started_->placedCount, 0);
    // Only the tail of the path is looked for, since the directory before it is a temporary one.
    EXPECT_NE(out.find("spiele/spiel1.txt"), std::string::npos) << out;
}

// --- number stones

struct StoneCorner {
    int cell;
    // Left and top edge of the stone in world units.
    float x, y;
};

using Stones = GameFixture;

TEST_F(Stones, LieInTheirCellsWithTheirColoursBitmap)
{
    // The plus picks the colour: the plain 9 in cell 0 must use the "rot" bitmap, the +9 in cell 8
    // the "sw" one. The spaces take up no cell.
    SetBoard("9.......+9 ........." + std::string(45, '.') + "......... +1.......7");
    // The four corner cells fix the spacing: (0.254 + 1.17) / 8 = 0.178 per column and (1.278 +
    // 1.04) / 8 = 0.28975 per row. A stone of 0.168 by 0.268 therefore leaves a narrow gap to its
    // neighbours.
    const StoneCorner corners[] = {
        {0, -1.17f, 1.278f}, {8, 0.254f, 1.278f}, {72, -1.17f, -1.04f}, {80, 0.254f, -1.04f}};
    for (const StoneCorner& c : corners) {
        SCOPED_TRACE("cell " + std::to_string(c.cell));
        const Class_3D_Object& stone = game().stones[c.cell];
        WorldArea area;
        ASSERT_TRUE(AreaOf(stone, &area));
        EXPECT_NEAR(area.left, c.x, kTolerance);
        EXPECT_NEAR(area.top, c.y, kTolerance);
        EXPECT_NEAR(area.right - area.left, 0.168f, kTolerance);
        EXPECT_NEAR(area.top - area.bottom, 0.268f, kTolerance);
        EXPECT_TRUE(stone.alphaBlend);
    }
    ASSERT_NE(TextureSourcePath(game().stones[0].texture), nullptr);
    EXPECT_STREQ(TextureSourcePath(game().stones[0].texture),
                 game().MediaPath("steine\\rot\\stein9.bmp").GetString());
    ASSERT_NE(TextureSourcePath(game().stones[8].texture), nullptr);
    EXPECT_STREQ(TextureSourcePath(game().stones[8].texture),
                 game().MediaPath("steine\\sw\\stein9.bmp").GetString());
    EXPECT_EQ(StoneText(), GridText());
}

TEST_F(Stones, RebuildingAnEmptyBoardBuildsNothing)
{
    game().ResetBoard(true);
    // Drops the calls recorded up to and including the reset, so that whatever is found below
    // comes from RebuildStones.
    ClearRecordedCalls();
    game().RebuildStones(game().grid, -1.0f);
    EXPECT_EQ(game().placedCount, 0);
    for (int cell = 0; cell < kCellCount; ++cell) EXPECT_EQ(game().cellStone[cell], -1);
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(Stones, OneBroughtBackAfterATurnIsUpright)
{
    SetBoard("+4" + std::string(80, '.'));
    game().stones[0].Rotate(2.5335f, 0.0f, 0.0f);  // left tilted, as a stopped flip leaves it
    game().EraseCell(0, 0);
    game().Undo();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Compared exactly, without a tolerance: turning the stone back by the opposite angle could
    // leave rounding errors, so the rotation has to be the identity itself.
    EXPECT_TRUE(game().stones[0].rotation == identity);
}

// --- help panels

struct ToggleCase {
    int toggles;
    bool shown;
    float left;
    // GoogleTest finds this by argument lookup and prints the case as "2 toggles" rather than as
    // raw bytes.
    friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.toggles << " toggles"; }
};

class InfoPanels : public GameFixture, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(InfoPanels, SlideSidewaysOnly)
{
    // Scrolled a little first: the toggle must keep whatever height the scroll reached.
    D3DXMATRIX up;
    // With row vectors, multiplying by this on the right adds 0.25 to the height already in each
    // panel's translation.
    D3DXMatrixTranslation(&up, 0.0f, 0.25f, 0.0f);
    for (int slot : {1, 2})
        D3DXMatrixMultiply(&game().scenery[slot].translation, &game().scenery[slot].translation, &up);
    // A value other than zero, so that a toggle which reset the scroll position would be noticed.
    game().infoScrollFrame = 50;

    for (int i = 0; i < GetParam().toggles; ++i) game().ToggleInfoPanels();

    EXPECT_EQ(game().infoShown, GetParam().shown);
    EXPECT_EQ(game().infoScrollFrame, 50);
    // The panels' start-up tops from kPlaced plus the scroll, giving 1.68 and -1.23; slot 1 reads
    // entry 0.
    const float tops[] = {1.43f + 0.25f, -1.48f + 0.25f};
    for (int slot : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        WorldArea area;
        ASSERT_TRUE(AreaOf(game().scenery[slot], &area));
        EXPECT_NEAR(area.left, GetParam().left, kTolerance);
        EXPECT_NEAR(area.top, tops[slot - 1], kTolerance);
    }
}

// A toggle shifts the panels by 2.0, from 2.83 to 0.83 or back. Zero toggles checks the starting
// place, and two and three check that repeated sliding neither drifts nor keeps going the same
// way.
INSTANTIATE_TEST_SUITE_P(Scene, InfoPanels,
                         ::testing::Values(ToggleCase{0, false, 2.83f}, ToggleCase{1, true, 0.83f},
                                           ToggleCase{2, false, 2.83f}, ToggleCase{3, true, 0.83f}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite, which the distinct toggle counts ensure,
                             // as in "Toggled2Times".
                             return "Toggled" + std::to_string(info.param.toggles) + "Times";
                         });

}  // namespace
