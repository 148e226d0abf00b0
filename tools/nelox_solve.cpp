// nelox-solve: the game's own solver on the command line, for benchmarks and for curating
// puzzles. Reads a file (or standard input) of puzzles, one per line as 81 characters
// (1-9 a given, 0 or . empty; blank lines and lines starting with # are skipped), and
// prints per puzzle the 81 digits Solve(0) leaves, or "none". A line that is no puzzle
// prints "invalid" (and a message on standard error) and makes the exit status 1.
// Input in the game's own puzzle format (bars and stars) is one puzzle: its givens.
// Each answer is given as soon as its line is read, and memory stays the same however
// long the input or its lines are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/puzzle_file.h"
#include "sudoku/solver.h"
#include "tools/tool_output.h"

namespace {

enum class Format { kUndecided, kLines, kGame };

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f';
}

// One input line as it arrives, without its leading and trailing blanks. A puzzle line has
// 81 characters, so no more than that is kept: a longer line is no puzzle however long it
// is, and whether it is a comment or holds a bar is known without keeping it.
class Line {
public:
    void Add(char ch)
    {
        if (IsBlank(ch)) {
            if (!text_.empty()) ++blanks_;  // inner or trailing: known only once more follows
            return;
        }
        if (ch == '|') bar_ = true;
        if (text_.size() + blanks_ + 1 > kKept) {
            tooLong_ = true;
            return;
        }
        text_.append(blanks_, ' ');
        blanks_ = 0;
        text_ += ch;
    }

    bool Skipped() const { return text_.empty() || text_[0] == '#'; }
    bool HasBar() const { return bar_; }

    bool Parse(int cells[81]) const
    {
        if (tooLong_ || text_.size() != 81) return false;
        for (int i = 0; i < 81; ++i) {
            const char ch = text_[static_cast<size_t>(i)];
            if (ch == '.' || ch == '0')
                cells[i] = 0;
            else if (ch >= '1' && ch <= '9')
                cells[i] = ch - '0';
            else
                return false;
        }
        return true;
    }

    void Clear()
    {
        text_.clear();
        blanks_ = 0;
        bar_ = false;
        tooLong_ = false;
    }

private:
    static constexpr size_t kKept = 82;
    std::string text_;
    size_t blanks_ = 0;
    bool bar_ = false;
    bool tooLong_ = false;
};

void PrintResult(CSolver& solver)
{
    if (!solver.Solve(0)) {
        std::fputs("none\n", stdout);
        return;
    }
    char text[83];
    for (int i = 0; i < 81; ++i) text[i] = static_cast<char>('0' + solver.cells[i]);
    text[81] = '\n';
    text[82] = '\0';
    std::fputs(text, stdout);
}

// The input, piece by piece: split into lines at LF, CR LF or a lone CR and answered line
// by line, or read as one puzzle in the game's format. Until the first line that is no
// comment decides between the two, the game's reader reads along, so a puzzle in its
// format loses nothing of what came before (comments included, as the game would read
// them).
class Input {
public:
    Input(CSolver& solver, Format format, const char* name)
        : solver_(solver), format_(format), name_(name), game_(board_, solver.cells, false)
    {
    }

    // The game's reader skips a byte order mark at the start itself; the lines skip it
    // here, however the reads cut it, so both read the same input alike.
    void Feed(const char* data, size_t size)
    {
        if (format_ != Format::kLines) game_.Feed(data, size);
        for (size_t i = 0; i < size && format_ != Format::kGame; ++i) {
            const char ch = data[i];
            if (!bomDecided_) {
                if (ch == kBom[bomMatched_]) {
                    bomDecided_ = ++bomMatched_ == 3;
                    continue;
                }
                bomDecided_ = true;
                for (size_t b = 0; b < bomMatched_; ++b) LineChar(kBom[b]);  // it only looked like one
            }
            LineChar(ch);
        }
    }

    // Nothing more can change the answers.
    bool Done() const { return format_ == Format::kGame && game_.Done(); }

    // At the end of the input: the last line, or the one puzzle of the game's format.
    int Finish()
    {
        for (size_t b = 0; !bomDecided_ && b < bomMatched_ && format_ != Format::kGame; ++b)
            LineChar(kBom[b]);
        bomDecided_ = true;
        if (format_ != Format::kGame) EndLine();
        if (format_ == Format::kGame) {
            game_.Finish();
            PrintResult(solver_);
        }
        return status_;
    }

private:
    static constexpr char kBom[] = "\xEF\xBB\xBF";

    void LineChar(char ch)
    {
        if (format_ == Format::kGame) return;
        const bool pairedLf = afterCr_ && ch == '\n';
        afterCr_ = ch == '\r';
        if (pairedLf) return;
        if (ch == '\r' || ch == '\n')
            EndLine();
        else
            line_.Add(ch);
    }

    void EndLine()
    {
        ++lineNo_;
        if (!line_.Skipped()) {
            if (format_ == Format::kUndecided) format_ = line_.HasBar() ? Format::kGame : Format::kLines;
            if (format_ == Format::kLines) Answer();
        }
        line_.Clear();
    }

    void Answer()
    {
        if (line_.Parse(solver_.cells)) {
            PrintResult(solver_);
            return;
        }
        std::fputs("invalid\n", stdout);
        std::fflush(stdout);
        std::fprintf(stderr,
                     "nelox-solve: %s, line %zu: not a puzzle (81 characters of 1-9, 0 or . expected)\n",
                     name_, lineNo_);
        status_ = 1;
    }

    CSolver& solver_;
    Format format_;
    const char* name_;
    int board_[81] = {};
    PuzzleTextReader game_;
    Line line_;
    size_t lineNo_ = 0;
    bool afterCr_ = false;
    size_t bomMatched_ = 0;
    bool bomDecided_ = false;
    int status_ = 0;
};

int Usage(FILE* out)
{
    std::fputs(
        "usage: nelox-solve [--lines | --game] [FILE]\n"
        "Solves the puzzles in FILE (or standard input, also \"-\") with the game's solver,\n"
        "answering each one as soon as it is read.\n"
        "  --lines  one puzzle per line: 81 characters, 1-9 a given, 0 or . empty (blank lines\n"
        "           and lines starting with # are skipped); prints the 81 digits of the\n"
        "           solution, \"none\", or \"invalid\" for a line that is no puzzle (status 1)\n"
        "  --game   the input is one puzzle in the game's own file format (bars and stars);\n"
        "           prints the solution of its givens\n"
        "Without either, the first line that is neither blank nor a comment decides: one\n"
        "with a bar is the game's format.\n",
        out);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Format format = Format::kUndecided;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            Usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--lines") == 0 || std::strcmp(arg, "--game") == 0) {
            if (format != Format::kUndecided) return Usage(stderr);
            format = arg[2] == 'g' ? Format::kGame : Format::kLines;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return Usage(stderr);
        } else if (file == nullptr) {
            file = arg;
        } else {
            return Usage(stderr);
        }
    }
    const bool fromStdin = file == nullptr || std::strcmp(file, "-") == 0;
    const char* name = fromStdin ? "standard input" : file;
    const int fd = fromStdin ? 0 : open(file, O_RDONLY | O_CLOEXEC);
    struct stat info;
    // A closed standard input (<&-) fails fstat with EBADF, which is what it is said to be.
    const bool opened = fd >= 0 && fstat(fd, &info) == 0;
    if (!opened || S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "nelox-solve: cannot open %s: %s\n", name,
                     opened ? "is a directory" : std::strerror(errno));
        if (fd > 0) close(fd);
        return 2;
    }
    static char output[1 << 16];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);

    static CSolver solver;
    solver.size = 9;
    solver.blockSize = 3;
    solver.lastIndex = 80;
    solver.BuildPeerTables();

    Input input(solver, format, name);
    static char buffer[1 << 16];
    while (!input.Done()) {
        // Whatever is answered is out before the next read may wait for more input; output
        // nobody takes any more ends the work instead of solving on into it.
        if (!OutputWritten("nelox-solve")) return 2;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            OutputWritten("nelox-solve");
            std::fprintf(stderr, "nelox-solve: cannot read %s: %s\n", name, std::strerror(error));
            return 2;
        }
        if (n == 0) break;
        input.Feed(buffer, static_cast<size_t>(n));
    }
    if (!fromStdin) close(fd);
    const int status = input.Finish();
    return OutputWritten("nelox-solve", true) ? status : 2;
}
