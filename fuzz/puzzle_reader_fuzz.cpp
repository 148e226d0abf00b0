// Fuzz target for the puzzle reader: any bytes, read from memory, through a file and in
// pieces cut anywhere, must give the same boards and the same answer to whether they hold
// a puzzle, store only encodable values, and never touch memory outside them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/puzzle_file.h"

namespace {

constexpr int kMark = -7;

bool IsBoardValue(int v, bool loadValues)
{
    return v == kMark || v == 0 || (loadValues && v >= 1 && v <= 9) || (v % 10 == 0 && v >= 10 && v <= 90);
}

// The same bytes as a file the reader opens by path: 1 read, 0 refused as no puzzle, -1
// when the file could not be made.
int ReadThroughFile(const uint8_t* data, size_t size, int board[81], int cells[81], bool loadValues)
{
    static int fd = memfd_create("puzzle", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return -1;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    SetPuzzleFailureOutput(nullptr);  // a refused input's line on every run is only noise
    return ReadPuzzleFile(path, board, cells, loadValues) ? 1 : 0;
}

// The same bytes fed piece by piece, cut where the bytes themselves say: a CR LF pair or a
// star split between two pieces must read as in one.
bool ReadInPieces(const uint8_t* data, size_t size, int board[81], int cells[81], bool loadValues)
{
    PuzzleTextReader reader(board, cells, loadValues);
    size_t at = 0;
    while (at < size) {
        const size_t piece = 1 + data[at] % 7;
        const size_t n = piece < size - at ? piece : size - at;
        reader.Feed(reinterpret_cast<const char*>(data) + at, n);
        at += n;
    }
    reader.Finish();
    return reader.HeldCell();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool loadValues = size > 0 && (data[size - 1] & 1) != 0;
    int board[81], cells[81], fileBoard[81], fileCells[81];
    for (int i = 0; i < 81; ++i) board[i] = cells[i] = fileBoard[i] = fileCells[i] = kMark;
    const bool held = ParsePuzzleText(reinterpret_cast<const char*>(data), size, board, cells, loadValues);
    for (int i = 0; i < 81; ++i) {
        if (!IsBoardValue(board[i], loadValues)) __builtin_trap();
        if (cells[i] < 0 || cells[i] > 9) __builtin_trap();
    }
    int pieceBoard[81], pieceCells[81];
    for (int i = 0; i < 81; ++i) pieceBoard[i] = pieceCells[i] = kMark;
    if (ReadInPieces(data, size, pieceBoard, pieceCells, loadValues) != held) __builtin_trap();
    if (std::memcmp(board, pieceBoard, sizeof board) != 0 ||
        std::memcmp(cells, pieceCells, sizeof cells) != 0)
        __builtin_trap();
    const int read = ReadThroughFile(data, size, fileBoard, fileCells, loadValues);
    if (read >= 0 && (read == 1) != held) __builtin_trap();
    if (read == 1 && (std::memcmp(board, fileBoard, sizeof board) != 0 ||
                      std::memcmp(cells, fileCells, sizeof cells) != 0))
        __builtin_trap();
    // A refused file leaves the boards as they were.
    for (int i = 0; read == 0 && i < 81; ++i)
        if (fileBoard[i] != kMark || fileCells[i] != kMark) __builtin_trap();
    return 0;
}
