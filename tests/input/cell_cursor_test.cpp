// Client pixels to board cells, the marker placed exactly on its cell, and the right click
// that moves the cursor and places only a chosen digit.
#include "tests/input/commands_fixture.h"

TEST_F(CommandsTest, PixelsMapToColumnsAndRows)
{
    // Every cell's first and last pixel, the grid's edges, and pixels left of or above the
    // grid that a truncating division would fold into the first cell.
    const struct {
        int pixel, column;
    } columns[] = {
        {-60, -1}, {0, -1},  {40, -1}, {85, -1}, {86, 0},  {140, 0},  {141, 1},  {195, 1}, {196, 2},
        {250, 2},  {251, 3}, {305, 3}, {306, 4}, {360, 4}, {361, 5},  {415, 5},  {416, 6}, {470, 6},
        {471, 7},  {525, 7}, {526, 8}, {577, 8}, {580, 8}, {581, -1}, {894, -1},
    };
    for (const auto& c : columns) EXPECT_EQ(game().ColumnAt(c.pixel), c.column) << "x " << c.pixel;

    const struct {
        int pixel, row;
    } rows[] = {
        {-30, -1}, {0, -1},  {10, -1}, {31, -1}, {32, 0},  {87, 0},  {88, 1},   {143, 1},
        {144, 2},  {199, 2}, {200, 3}, {255, 3}, {256, 4}, {311, 4}, {312, 5},  {367, 5},
        {368, 6},  {423, 6}, {424, 7}, {479, 7}, {480, 8}, {535, 8}, {536, -1}, {567, -1},
    };
    for (const auto& r : rows) EXPECT_EQ(game().RowAt(r.pixel), r.row) << "y " << r.pixel;
}

TEST_F(CommandsTest, BoardClicksMoveTheCursorOnlyInsideTheBoard)
{
    const struct {
        int x, y;
        int row, column;  // the cursor afterwards; (4, 4) where it was
    } cases[] = {
        {85, 100, 4, 4},  {86, 100, 1, 0}, {577, 100, 1, 8}, {578, 100, 4, 4},
        {580, 100, 4, 4},  // ColumnAt still knows column 8 here, but the click does not reach it
        {300, 31, 4, 4},  {300, 32, 0, 3}, {300, 535, 8, 3}, {300, 536, 4, 4},
    };
    for (int button : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "button " << button << " at (" << c.x << ", " << c.y << ")");
            game().cursorRow = 4;
            game().cursorCol = 4;
            Click(button, c.x, c.y);
            EXPECT_EQ(game().cursorRow, c.row);
            EXPECT_EQ(game().cursorCol, c.column);
        }
    }
}

TEST_F(CommandsTest, SelectCellPutsTheMarkerExactlyOnTheStone)
{
    // Drift the marker as arrow steps do, then select: it lands on the stone's place and size.
    D3DXMATRIX step;
    D3DXMatrixTranslation(&step, 0.177f, -0.29f, 0.0f);
    game().target.translation = game().target.translation * step;

    game().SelectCell(7, 2);
    EXPECT_EQ(game().cursorCol, 7);
    EXPECT_EQ(game().cursorRow, 2);

    D3DXMATRIX scaling, translation;
    D3DXMatrixScaling(&scaling, 0.3f, 0.268f, 0.0f);
    D3DXMatrixTranslation(&translation, 0.076f, 0.702f, 0.0f);
    EXPECT_TRUE(game().target.scaling == scaling);
    EXPECT_TRUE(game().target.translation == translation);
    EXPECT_TRUE(game().target.alphaBlend);
    EXPECT_NE(game().target.vertexBuffer, nullptr);
    const char* image = TextureSourcePath(game().target.texture);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(std::string(image).ends_with("spielbereich/target.bmp")) << image;
}

TEST_F(CommandsTest, ClickOnTheCursorCellRebuildsTheMarkerInPlace)
{
    LeftClick(320, 270);  // row 4, column 4
    const D3DXMATRIX translation = game().target.translation;
    const int live = LiveDirect3DObjects();
    LeftClick(320, 270);
    EXPECT_TRUE(game().target.translation == translation);
    EXPECT_EQ(LiveDirect3DObjects(), live) << "the old quad and texture are released";
    EXPECT_EQ(game().cursorRow, 4);
    EXPECT_EQ(game().cursorCol, 4);
}

TEST_F(CommandsTest, RightClickPlacesOnlyAChosenDigit)
{
    const struct {
        int selected;
        int placed;  // what the clicked cell holds afterwards
    } cases[] = {{0, 0}, {-1, 0}, {1, 1}, {6, 6}, {9, 9}, {10, 0}, {11, 0}, {19, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selectedDigit " << c.selected);
        SetBoard(kEmptyBoard);
        game().selectedDigit = c.selected;
        RightClick(500, 170);  // row 2, column 7
        EXPECT_EQ(game().cursorRow, 2);
        EXPECT_EQ(game().cursorCol, 7);
        EXPECT_EQ(game().grid[2 * 9 + 7], c.placed);
        EXPECT_EQ(game().placedCount, c.placed ? 1 : 0);
    }
}

TEST_F(CommandsTest, RightClickWithTileSixChosenPlacesSix)
{
    SetBoard(kEmptyBoard);
    LeftClick(30, 290);  // tile 6
    RightClick(500, 170);
    EXPECT_EQ(game().grid[2 * 9 + 7], 6);
    EXPECT_EQ(StoneText(), game_fixture::Board(". . . . . . . . ."
                                               ". . . . . . . . ."
                                               ". . . . . . . +6 ."
                                               ". . . . . . . . ."
                                               ". . . . . . . . ."
                                               ". . . . . . . . ."
                                               ". . . . . . . . ."
                                               ". . . . . . . . ."
                                               ". . . . . . . . ."));
    EXPECT_EQ(HighlightedTiles(), "6") << "placing keeps the choice";
}
