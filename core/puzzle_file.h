// Puzzle text files: nine lines of nine cells, each a bar, a star for a given digit, and
// one digit. The reader fills a board (grid encoding) and the solver's cells; the writer
// replaces a file only once the new one is completely on disk. Pure functions of their
// arguments: the game object's LoadPuzzleFile and the tools call them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The two failure lines, in the game's code page (Windows-1252), "%s" standing for the
// path: "Fehler beim Eröffnen von %s \n" and "Fehler beim Speichern von %s \n". They are
// printed on standard output as UTF-8; the game shows the same texts in a message box.
extern const char kPuzzleOpenFailed[];
extern const char kPuzzleSaveFailed[];

// Where the reader and the writer print their failure lines: standard output (the game's
// way) unless a tool sends them elsewhere; nullptr prints nothing.
void SetPuzzleFailureOutput(std::FILE* out);

// Reads the puzzle at path. A UTF-8 byte order mark at the very start is skipped. Line
// breaks are LF, CR or CR LF; "|" is ignored; "*" makes the next cell character a given;
// any other character is a cell, its digit or 0 for a non-digit. board[row * 9 + column]
// takes digit x 10 for a given, the digit for an unstarred cell when loadValues (else 0);
// cells[k] takes the given's digit (else 0), k counting the cell characters stored so
// far. Cell characters with no cell (past the ninth of a line, after the ninth line
// break) are dropped; a star before one is used up by it all the same. Board cells the
// file does not reach keep their values; cells entries it does not reach are cleared, so
// no earlier puzzle's givens stay behind.
// Only a regular file is read, and it is opened without waiting: a directory, FIFO,
// device or socket, like a path that cannot be opened or read, prints the open line
// (kPuzzleOpenFailed) and returns false with board and cells untouched. So does a file
// that holds no puzzle cell at all (no digit written as a cell is, after a bar): an empty
// file, a text or binary file picked by mistake. While a save of the same file writes it
// in place, the read waits for it (a shared advisory lock), so it never sees half a save.
bool ReadPuzzleFile(const char* path, int board[81], int cells[81], bool loadValues);

// The same reading rules over text in memory (what the fuzzer feeds). False when the text
// holds no puzzle cell; board and cells are filled all the same.
bool ParsePuzzleText(const char* text, size_t length, int board[81], int cells[81], bool loadValues);

// The same reading rules over text that arrives piece by piece (nelox-solve reading a
// stream): Feed the pieces in order, then Finish. board and cells must outlive the reader.
class PuzzleTextReader {
public:
    PuzzleTextReader(int board[81], int cells[81], bool loadValues);
    void Feed(const char* text, size_t length);
    // Nothing that follows can reach a cell any more.
    bool Done() const { return row_ >= 9 || k_ >= 81; }
    // Clears the cells entries the text did not reach.
    void Finish();
    // A digit stood as a cell after a bar ("|5", "|*5"): the text is a puzzle, however short.
    bool HeldCell() const { return writtenCells_ > 0; }

private:
    void Take(unsigned char ch);

    int* board_;
    int* cells_;
    bool loadValues_;
    int row_ = 0;
    int column_ = 0;
    int k_ = 0;
    bool star_ = false;
    bool afterCr_ = false;
    bool afterBar_ = false;
    int writtenCells_ = 0;
    int bomMatched_ = 0;  // bytes of a leading byte order mark seen so far
    bool bomDecided_ = false;
};

// Writes board as "|%d" per entered or empty cell and "|*%d" (value / 10) per given, with
// CR LF after column 8 of every row, to the file path names (see WriteWholeFile).
// A path that names no regular file to write (a directory, FIFO, device, a link loop), a
// file the user may not write, or a directory that takes no new file prints the open line;
// a write that fails later prints the save line (kPuzzleSaveFailed). Either way the old
// file stays as it was, the result is false and *failure (if given) is the line's text.
bool WritePuzzleFile(const char* path, const int board[81], const char** failure = nullptr);

// The save operation under the name the game calls; reports failures as above.
void SavePuzzleFile(const char* path, const int* board);

// --- the careful whole-file writer the puzzle save is made of; the scripted run's dump
// and shot use it too.

enum class FileWrite {
    kWritten,
    kRefused,  // nothing was touched: no regular file, not the user's to write, no folder
    kFailed,   // a write, sync or rename failed; the file is as it was
};

// Makes bytes the whole contents of the file path names: symbolic links are followed to
// their final target, which a dangling link creates; only a regular file or a new name is
// written, and nothing is ever opened that could wait (a FIFO) or act (a device).
// The usual way is a new file beside the target, synced and renamed over it (from
// O_TMPFILE where the file system has it, so a kill leaves nothing behind; else a short
// name opened relative to the folder, so any legal path has room for it); the target
// keeps its permissions and, where allowed, its owner. A file that a new one would not
// stand in for (more than one hard link, extended attributes or an ACL), or one in a
// folder that takes no new file, is written in place instead, with its old contents put
// back if that fails part way. Writes in place, and replacements, of one file are
// serialised by an exclusive advisory lock (flock) on it. Never removes a name it did
// not make. *error (if given) takes the errno of the failure. Without sync the new contents
// are not waited for on the disk (a scripted run's dumps, which a crash may lose, but which
// must not hold up the frame they are taken in); the file is still whole or old, never torn.
FileWrite WriteWholeFile(const char* path, const std::string& bytes, int* error = nullptr, bool sync = true);
