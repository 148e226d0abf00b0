// Mouse buttons and the two side columns: the poll that runs a click once, on release;
// the tile column (digits 1-9 and the clear button) and the seven command buttons, found
// by fixed pixel ranges; the tile images that show which digit is chosen.
#include <cstring>
#include <iterator>

#include "game/sudoku_game.h"
#include "input/click_regions.h"
#include "platform/win/afx.h"
#include "render/scene_layout.h"

namespace {

enum MouseEntry { kMouseLeft, kMouseRight, kMouseEntryCount };

// The group names are compared exactly, as the game has always spelled them.
constexpr const char* kTileGroup = "spielSteine";
constexpr const char* kCommandGroup = "commadButtons";

// What a click in a side column that hits no tile leaves chosen: no digit.
constexpr int kNothingPicked = -1;

void ToggleFlip(CSudokuGame& game)
{
    game.flipActive = !game.flipActive;
}

// What each command button runs, in the column's order. The numbers are what a button
// leaves in selectedDigit (14 and 15 are not used); none of them is a digit, so a button
// click always leaves no digit chosen.
struct ButtonAction {
    int number;
    void (*run)(CSudokuGame&);
};

constexpr ButtonAction kCommandActions[kCommandButtonCount] = {
    {11, [](CSudokuGame& g) { g.ToggleMusic(); }},
    {12, [](CSudokuGame& g) { g.LoadCommand(); }},
    {13, [](CSudokuGame& g) { g.SaveCommand(); }},
    {16, [](CSudokuGame& g) { g.Undo(); }},
    {17, ToggleFlip},  // a press during the flip halts it, the next resumes it
    {18, [](CSudokuGame& g) { g.ToggleInfoPanels(); }},
    {19, [](CSudokuGame& g) { g.CloseCommand(); }},
};

}  // namespace

const int mouseButtons[2] = {0, 1};  // left, right
static_assert(std::size(mouseButtons) == kMouseEntryCount);

// Set while a button has been seen down and its click has not run yet; one set for the run.
bool buttonWasDown[2] = {};
static_assert(std::size(buttonWasDown) == kMouseEntryCount);

void CSudokuGame::PollMouseButtons()
{
    for (int i = 0; i < kMouseEntryCount; ++i) {
        // A click acts where the cursor is when the release is seen; where the button went
        // down plays no part. A failed read counts as up.
        if (mouse.IsButtonDown(mouseButtons[i])) {
            buttonWasDown[i] = true;
            continue;
        }
        if (!buttonWasDown[i]) continue;
        buttonWasDown[i] = false;
        if (i == kMouseLeft)
            LeftClick();
        else
            RightClick();
    }
}

void CSudokuGame::LeftClick()
{
    const int x = mousePos.x;
    const int y = mousePos.y;
    if (kStripX[kStripTiles].Contains(x)) SelectTile(PickInGroup(kTileGroup, y));
    if (kStripX[kStripCommands].Contains(x)) SelectTile(PickInGroup(kCommandGroup, y));
    if (kStripX[kStripBoard].Contains(x)) {
        const int column = ColumnAt(x);
        const int row = RowAt(y);
        if (column != -1 && row != -1) SelectCell(column, row);
    }
}

int CSudokuGame::PickInGroup(const char* group, int y)
{
    int result = kNothingPicked;
    if (std::strcmp(group, kCommandGroup) == 0) {
        // The command runs before SelectTile touches the tiles, so a file dialog it opens
        // is closed again by then.
        for (int b = 0; b < kCommandButtonCount; ++b) {
            if (!kCommandButtonY[b].Contains(y)) continue;
            kCommandActions[b].run(*this);
            result = kCommandActions[b].number;
        }
    }
    if (std::strcmp(group, kTileGroup) == 0) {
        if (kClearButtonY.Contains(y)) {
            ClearEntries();
        } else {
            for (int n = 1; n <= 9; ++n)
                if (kTileY[n - 1].Contains(y)) result = n;
        }
    }
    return result;
}

void CSudokuGame::SelectTile(int value)
{
    RestoreTiles();
    if (value >= 1 && value <= 9) {
        CString highlight;
        highlight.Format(kTileHighlightFormat, value);
        SetSlotTexture(highlight, TileSlot(value));
    }
    selectedDigit = value;
}

void CSudokuGame::RestoreTiles()
{
    CString normal;
    for (int n = 1; n <= 9; ++n) {
        normal.Format(kTileNormalFormat, n);
        SetSlotTexture(normal, TileSlot(n));
    }
}

void CSudokuGame::SetSlotTexture(const char* relativePath, int slot)
{
    // Read from the file on every call, with the slot's own colour key; the slot's quad,
    // blending and matrices stay as they are.
    scenery[slot].LoadTexture(MediaPath(relativePath));
}

void CSudokuGame::CloseCommand()
{
    ReleaseMusic();
    running = false;
    // The frame in progress is completed; the modal run then ends with this result.
    if (window) static_cast<CDialog*>(window)->EndDialog(1);
}
