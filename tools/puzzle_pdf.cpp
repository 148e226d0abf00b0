// Puzzles on paper through cairo's PDF surface. The document is made in memory first and then
// put in place by a rename, so a failure never leaves half a PDF where an old one stood.
#include "tools/puzzle_pdf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A4 in PostScript points; two columns and three rows of grids.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 42.0;
constexpr double kHeadingHeight = 34.0;
constexpr double kCaptionHeight = 20.0;
constexpr double kCell = 24.0;
constexpr double kGrid = 9 * kCell;
constexpr int kColumns = 2;
constexpr int kRows = kPuzzlesPerPage / kColumns;
static_assert(kColumns * kRows == kPuzzlesPerPage);

const char kFont[] = "DejaVu Sans";

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void ShowCentred(cairo_t* cr, const char* text, double cx, double baseline)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, cx - extents.x_bearing - extents.width / 2, baseline);
    cairo_show_text(cr, text);
}

void DrawHeading(cairo_t* cr, const char* heading, int page, int pages)
{
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 16);
    cairo_move_to(cr, kMargin, kMargin + 16);
    cairo_show_text(cr, heading);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    const std::string count = "Seite " + std::to_string(page) + " von " + std::to_string(pages);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, count.c_str(), &extents);
    cairo_move_to(cr, kPageWidth - kMargin - extents.x_advance, kMargin + 16);
    cairo_show_text(cr, count.c_str());
}

// One grid with its caption; the digits are drawn in reading order, so text extracted from the
// page lists a puzzle's digits as a person reads them.
void DrawGrid(cairo_t* cr, const PrintedPuzzle& puzzle, bool solution, double left, double top)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    ShowCentred(cr, puzzle.caption.c_str(), left + kGrid / 2, top + 12);
    const double gridTop = top + kCaptionHeight;

    for (int i = 0; i <= 9; ++i) {
        const bool thick = i % 3 == 0;
        cairo_set_line_width(cr, thick ? 2.0 : 0.6);
        const double at = i * kCell;
        cairo_move_to(cr, left + at, gridTop);
        cairo_line_to(cr, left + at, gridTop + kGrid);
        cairo_move_to(cr, left, gridTop + at);
        cairo_line_to(cr, left + kGrid, gridTop + at);
        cairo_stroke(cr);
    }

    cairo_set_font_size(cr, 15);
    for (int cell = 0; cell < 81; ++cell) {
        const int given = puzzle.givens[cell];
        const int digit = solution ? puzzle.solution[cell] : given;
        if (digit < 1 || digit > 9) continue;
        // On the solution pages the givens stand out, so a player can compare with the print.
        const bool bold = solution && given != 0;
        cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        if (solution && !bold)
            cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
        else
            cairo_set_source_rgb(cr, 0, 0, 0);
        const char text[2] = {static_cast<char>('0' + digit), '\0'};
        const double cx = left + (cell % 9 + 0.5) * kCell;
        const double baseline = gridTop + (cell / 9) * kCell + kCell / 2 + 5.5;
        ShowCentred(cr, text, cx, baseline);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
}

void DrawPages(cairo_t* cr, const std::vector<PrintedPuzzle>& puzzles, bool solution, const char* heading)
{
    const int pages = static_cast<int>((puzzles.size() + kPuzzlesPerPage - 1) / kPuzzlesPerPage);
    const double columnWidth = (kPageWidth - 2 * kMargin) / kColumns;
    const double rowHeight = (kPageHeight - 2 * kMargin - kHeadingHeight) / kRows;
    for (int page = 0; page < pages; ++page) {
        DrawHeading(cr, heading, page + 1, pages);
        for (int slot = 0; slot < kPuzzlesPerPage; ++slot) {
            const size_t index = static_cast<size_t>(page) * kPuzzlesPerPage + slot;
            if (index >= puzzles.size()) break;
            const double left = kMargin + (slot % kColumns) * columnWidth + (columnWidth - kGrid) / 2;
            const double top = kMargin + kHeadingHeight + (slot / kColumns) * rowHeight +
                               (rowHeight - kGrid - kCaptionHeight) / 2;
            DrawGrid(cr, puzzles[index], solution, left, top);
        }
        cairo_show_page(cr);
    }
}

bool Fail(std::string& error, const std::string& path, const char* what)
{
    error = "cannot write " + path + ": " + what;
    return false;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The document replaces path by a rename from a temporary beside it; a name that stands for
// something other than a regular file (a FIFO, a device, a directory) is left alone.
bool PutInPlace(const std::string& path, const std::string& data, std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(error, path, "not a regular file");
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return Fail(error, path, std::strerror(errno));
    const bool written = WriteAll(fd, data) && fsync(fd) == 0;
    const int writeErrno = errno;
    if (close(fd) != 0 || !written) {
        unlink(temp.c_str());
        return Fail(error, path, std::strerror(written ? errno : writeErrno));
    }
    // mkstemp makes the file private; a printout gets the mode any new file of the user gets.
    const mode_t mask = umask(0);
    umask(mask);
    if (chmod(temp.c_str(), 0666 & ~mask) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        unlink(temp.c_str());
        return Fail(error, path, std::strerror(e));
    }
    return true;
}

}  // namespace

bool WritePuzzlePdf(const std::string& path, const std::vector<PrintedPuzzle>& puzzles, bool withSolutions,
                    std::string& error)
{
    if (puzzles.empty()) return Fail(error, path, "no puzzles to print");
    std::string data;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(AppendToString, &data, kPageWidth, kPageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Nelox – Sudoku-Rätsel");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "nelox-generate");
    cairo_t* cr = cairo_create(surface);
    DrawPages(cr, puzzles, false, "Nelox – Sudoku-Rätsel");
    if (withSolutions) DrawPages(cr, puzzles, true, "Nelox – Lösungen");
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // The fonts' caches are the only thing cairo and fontconfig keep; a command-line tool
    // prints once, so they go with the document and leak checkers see nothing left behind.
    cairo_debug_reset_static_data();
    FcFini();
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
        return Fail(error, path, cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished));
    return PutInPlace(path, data, error);
}
