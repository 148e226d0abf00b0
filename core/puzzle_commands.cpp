// The load and save commands: the file name from the platform's file dialog, then the
// puzzle file operations. A load replaces the whole board only once the file has been read;
// a load or save that fails is shown in a message box as well as on standard output.
#include <algorithm>
#include <string>

#include "core/board.h"
#include "core/puzzle_file.h"
#include "game/sudoku_game.h"
#include "platform/win/afx.h"
#include "platform/win/text_encoding.h"

namespace {

// The failure line the reader or writer has printed, in a message box too: started from
// a desktop, the player never sees standard output and would believe the game was saved.
// The box shows the text without the line's closing blank and line end, and the path as
// the file system names it (UTF-8): so the box takes the wide text, which holds any name,
// where the game's code page would turn what it lacks into '?'.
void ShowFailure(const char* line, const char* path)
{
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    text = Cp1252ToUtf8(text);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    AfxMessageBox(Utf8ToWide(text).c_str());
}

}  // namespace

void CSudokuGame::LoadPuzzleFile(const char* path, int* board, bool loadValues)
{
    ReadPuzzleFile(path, board, solver.cells, loadValues);
}

CString CSudokuGame::AskFileName(bool open)
{
    CFileDialog dialog(open ? TRUE : FALSE, ".txt", nullptr, 0,
                       "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||", nullptr);
    // The first Laden of a run shows the bundled collection; from then on the dialog starts
    // where the player was last. Speichern starts in a folder of the player's own.
    const CString collection = MediaPath("spiele");
    if (open) dialog.m_ofn.lpstrInitialDir = collection;
    CString name;
    if (dialog.DoModal() == IDOK) name = dialog.GetPathName();
    return name;
}

void CSudokuGame::LoadCommand()
{
    const CString name = AskFileName(true);
    if (name.IsEmpty()) return;

    // Read into scratch boards first: a file that cannot be opened (the reader prints its
    // line) leaves the board, its stones and the undo history as they were. Cells a short
    // file does not reach stay empty.
    int board[kCellCount] = {};
    int cells[kCellCount] = {};
    if (!ReadPuzzleFile(name, board, cells, true)) {
        ShowFailure(kPuzzleOpenFailed, name);
        return;
    }

    // A new puzzle is always shown as itself: the solution view of the old one ends, and a
    // flip under way stops, since its switch would show the new puzzle's solution.
    solutionShown = false;
    flipActive = false;
    flipFrame = 0;

    ResetBoard(true);
    std::copy(std::begin(board), std::end(board), grid);
    std::copy(std::begin(cells), std::end(cells), solver.cells);
    RebuildStones(grid, -1.0f);
}

void CSudokuGame::SaveCommand()
{
    const CString name = AskFileName(false);
    if (name.IsEmpty()) return;
    // While the solution is shown grid is empty; the board in play is kept in savedGrid.
    const char* failure = nullptr;
    if (!WritePuzzleFile(name, solutionShown ? savedGrid : grid, &failure)) ShowFailure(failure, name);
}
