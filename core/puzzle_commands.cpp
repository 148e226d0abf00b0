// The load and save commands: the file name from the platform's file dialog, then the
// puzzle file operations. A load replaces the whole board only once the file has been read;
// a load or save that fails is shown in a message box as well as on standard output. The
// puzzle a command line names is loaded the same way, once, after start-up.
#include "core/puzzle_commands.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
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

StartPuzzle startPuzzle;

}  // namespace

void SetStartPuzzle(const StartPuzzle& start)
{
    startPuzzle = start;
}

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

    ShowLoadedPuzzle(board, cells);
}

// A new puzzle is always shown as itself: the solution view of the old one ends, and a
// flip under way stops, since its switch would show the new puzzle's solution. The undo
// history belongs to the old puzzle and goes with it.
void CSudokuGame::ShowLoadedPuzzle(const int* board, const int* cells)
{
    solutionShown = false;
    flipActive = false;
    flipFrame = 0;

    ResetBoard(true);
    std::copy(board, board + kCellCount, grid);
    std::copy(cells, cells + kCellCount, solver.cells);
    RebuildStones(grid, -1.0f);
}

// The command line's puzzle in place of the default one. A file is read as Laden reads
// it; one that cannot be read is reported as there, and the default puzzle stays. A new
// puzzle comes from the generator as the bundled collection's do: unique, minimal, with
// point symmetry, of the grade asked for.
void CSudokuGame::LoadStartPuzzle()
{
    int board[kCellCount] = {};
    int cells[kCellCount] = {};
    if (startPuzzle.kind == StartPuzzle::kFile) {
        if (!ReadPuzzleFile(startPuzzle.path.c_str(), board, cells, true)) {
            ShowFailure(kPuzzleOpenFailed, startPuzzle.path.c_str());
            return;
        }
    } else if (startPuzzle.kind == StartPuzzle::kNew) {
        uint64_t seed = startPuzzle.seed;
        if (!startPuzzle.haveSeed)
            seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                   (static_cast<uint64_t>(getpid()) << 32);
        PuzzleRequest request;
        request.grade = startPuzzle.grade;
        request.symmetry = Symmetry::kPoint;
        request.minimal = true;
        GeneratedPuzzle puzzle;
        if (!GeneratePuzzle(request, seed, 1, puzzle)) return;
        for (int i = 0; i < kCellCount; ++i) {
            board[i] = puzzle.givens[i] * 10;
            cells[i] = puzzle.givens[i];
        }
    } else {
        return;
    }
    ShowLoadedPuzzle(board, cells);
}

void CSudokuGame::SaveCommand()
{
    const CString name = AskFileName(false);
    if (name.IsEmpty()) return;
    // While the solution is shown grid is empty; the board in play is kept in savedGrid.
    const char* failure = nullptr;
    if (!WritePuzzleFile(name, solutionShown ? savedGrid : grid, &failure)) ShowFailure(failure, name);
}
