// The command keys: seventeen DirectInput codes, one press flag each, and the poll that
// runs a key's command once, in the frame where its release is first seen.
#include <iterator>

#include "game/sudoku_game.h"
#include "platform/dinput/dinput.h"
#include "render/scene_layout.h"

namespace {

// Table positions; the position of a key selects its command.
enum CommandKey {
    kKeyFrameRate,
    kKeyInfoScrolling,
    kKeyErase,
    kKeyMusic,
    kKeyDigit1,
    kKeyDigit9 = kKeyDigit1 + 8,
    kKeyLoad,
    kKeySave,
    kKeyInfoPanels,
    kKeyClear,
    kCommandKeyCount
};

}  // namespace

// Scan codes, so a binding follows the key's place and not the layout's character; the
// digits are those of the main block (the keypad has codes of its own and is not bound).
const int commandKeys[17] = {
    DIK_F, DIK_H, DIK_D, DIK_M,                                     //
    DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9,  //
    DIK_L, DIK_S, DIK_I, DIK_C,                                     //
};
static_assert(std::size(commandKeys) == kCommandKeyCount);

// Set while a key has been seen down and its command has not run yet. One set for the
// whole run, never reset: a key held at start-up counts as a fresh press.
bool keyWasDown[17] = {};
static_assert(std::size(keyWasDown) == kCommandKeyCount);

void CSudokuGame::PollKeyboardCommands()
{
    for (int i = 0; i < kCommandKeyCount; ++i) {
        // One read per entry. A read that fails (no device, focus lost) answers up, so a
        // key held while the window loses the foreground runs its command right here.
        if (keyboard.IsKeyDown(commandKeys[i])) {
            keyWasDown[i] = true;
            continue;
        }
        if (keyWasDown[i]) {
            keyWasDown[i] = false;
            RunKeyCommand(i);
        }
    }
}

void CSudokuGame::RunKeyCommand(int index)
{
    if (index >= kKeyDigit1 && index <= kKeyDigit9) {
        // A digit key chooses the digit as its tile would, then puts it into the cursor cell.
        const int digit = index - kKeyDigit1 + 1;
        selectedDigit = digit;
        RestoreTiles();
        CString highlight;
        highlight.Format(kTileHighlightFormat, digit);
        SetSlotTexture(highlight, TileSlot(digit));
        PlaceDigit(cursorRow, cursorCol, digit);
        return;
    }
    // The other commands leave the tiles alone: a highlight outlives the C key.
    switch (index) {
        case kKeyFrameRate:
            showFrameRate = !showFrameRate;
            break;
        case kKeyInfoScrolling:
            infoScrolling = !infoScrolling;
            break;
        case kKeyErase:
            EraseCell(cursorRow, cursorCol);
            break;
        case kKeyMusic:
            ToggleMusic();
            break;
        case kKeyLoad:
            LoadCommand();
            break;
        case kKeySave:
            SaveCommand();
            break;
        case kKeyInfoPanels:
            ToggleInfoPanels();
            break;
        case kKeyClear:
            ClearEntries();
            break;
        default:
            break;
    }
}
