// nelox-generate: graded puzzles with exactly one solution, as files the game loads or as
// 81-character lines, the rating of puzzles that exist already (--rate) and the solving
// path of one step by step (--explain); --pdf puts generated or given puzzles on paper.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/puzzle_file.h"
#include "sudoku/generator.h"
#include "sudoku/rater.h"
#include "sudoku/rater_explain.h"
#include "sudoku/solver.h"
#include "tools/puzzle_pdf.h"
#include "tools/tool_output.h"

namespace {

const char kUsage[] =
    "usage: nelox-generate --grade leicht|mittel|schwer|sehr-schwer|extrem [--count N]\n"
    "                      [--seed S] [--symmetry none|point|mirror] [--no-minimal]\n"
    "                      [--out DIR | --line | --pdf PDF [--solutions]]\n"
    "       nelox-generate --rate [FILE...]\n"
    "       nelox-generate --explain FILE|-\n"
    "       nelox-generate --pdf PDF [--solutions] [FILE...]\n"
    "Writes N puzzles of the grade (one file N_GRADE_NNN.txt each, in DIR or the current\n"
    "directory; with --line one 81-character line each on standard output), rates the\n"
    "puzzle files named (standard input without FILE: 81-character lines or one puzzle file)\n"
    "as RATING GRADE and the techniques used, or prints a puzzle's solving path step by step.\n"
    "With --pdf the generated puzzles, or those of the files (read as --rate reads them), go\n"
    "onto A4 pages, six a page, and with --solutions their solutions onto pages of their own.\n";

// The limit fits an int, so ParseArguments can cast a parsed count without loss, and Generate can
// count up to it in an int.
constexpr int kMaxCount = 1000000;
// Standard input is read whole; more than this is no list of puzzles.
constexpr size_t kMaxInput = 64u << 20;

// ParseArguments fills this and the modes only read it. An empty explain, out or pdf means the
// option was not given, which is why the parser refuses empty values for them.
struct Options {
    bool rate = false;
    std::string explain;  // the puzzle to explain, - for standard input
    // With pdf set, this decides between generating new puzzles and printing those read from files
    // or standard input.
    bool haveGrade = false;
    PuzzleRequest request;
    int count = 1;
    // Needed beside seed because 0 is a seed the user may ask for, so the value alone cannot show
    // that none was given.
    bool haveSeed = false;
    uint64_t seed = 0;
    bool line = false;
    std::string out;
    std::string pdf;  // print to this file instead of writing puzzle files or lines
    bool solutions = false;
    std::vector<std::string> files;
};

// Returns the exit status 2, so that a check can report and leave in one return statement; main
// ends on that value.
int UsageError(const std::string& message)
{
    std::fprintf(stderr, "nelox-generate: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Accepts plain decimal digits up to max and nothing after them. value is written only on success,
// so a refused text leaves it as it was.
bool ParseNumber(const char* text, uint64_t max, uint64_t& value)
{
    // strtoull would skip leading blanks and take a sign: "-1" would wrap to 18446744073709551615,
    // which the limit for --seed lets through. Empty text fails here too, since its first
    // character is the terminator.
    if (*text < '0' || *text > '9') return false;
    // strtoull never clears errno. On overflow it returns the largest value, which is also a valid
    // seed, so only errno tells the two apart.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    value = v;
    return true;
}

// Fills options from the arguments; returns -1 to go on, else the exit status.
int ParseArguments(int argc, char** argv, Options& o)
{
    // Options cannot show that these were given, as --count 1 or the default symmetry looks like
    // no option at all. The checks after the loop need to know, to refuse them in modes that do
    // not generate.
    bool noMinimal = false, haveSymmetry = false, haveCount = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone - stands for standard input and is kept among the files. Whether files are
        // allowed at all is decided after the loop, when the mode is known.
        if (arg.empty() || arg[0] != '-' || arg == "-") {
            o.files.push_back(arg);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        const size_t eq = arg.find('=');
        // Splits at the first = only, so --out=a=b gives the directory a=b. Arguments with a
        // single dash are left whole.
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        const bool takesValue = arg == "--grade" || arg == "--count" || arg == "--seed" ||
                                arg == "--symmetry" || arg == "--out" || arg == "--explain" || arg == "--pdf";
        // The next argument is taken whatever it looks like. That makes "--explain -" work, but
        // also makes "--out --line" name a directory --line.
        if (takesValue && !inlineValue) {
            if (i + 1 >= argc) return UsageError(arg + " needs a value");
            value = argv[++i];
        } else if (!takesValue && inlineValue) {
            return UsageError(arg + " takes no value");
        }
        // Acts at once: a mistake before it is still reported, while arguments after it are not
        // looked at.
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--rate") {
            o.rate = true;
        } else if (arg == "--explain") {
            if (value.empty()) return UsageError("--explain needs a file or -");
            o.explain = value;
        } else if (arg == "--grade") {
            if (!GradeFromName(value.c_str(), o.request.grade))
                return UsageError("unknown grade '" + value +
                                  "' (leicht, mittel, schwer, sehr-schwer or extrem)");
            o.haveGrade = true;
        } else if (arg == "--count") {
            uint64_t n = 0;
            if (!ParseNumber(value.c_str(), kMaxCount, n) || n == 0)
                return UsageError("--count takes a number from 1 to " + std::to_string(kMaxCount) +
                                  ", not '" + value + "'");
            o.count = static_cast<int>(n);
            haveCount = true;
        } else if (arg == "--seed") {
            if (!ParseNumber(value.c_str(), UINT64_MAX, o.seed))
                return UsageError("--seed takes a number from 0 to " + std::to_string(UINT64_MAX) +
                                  ", not '" + value + "'");
            o.haveSeed = true;
        } else if (arg == "--symmetry") {
            if (!SymmetryFromName(value.c_str(), o.request.symmetry))
                return UsageError("unknown symmetry '" + value + "' (none, point or mirror)");
            haveSymmetry = true;
        } else if (arg == "--no-minimal") {
            noMinimal = true;
        } else if (arg == "--out") {
            if (value.empty()) return UsageError("--out needs a directory");
            o.out = value;
        } else if (arg == "--line") {
            o.line = true;
        } else if (arg == "--pdf") {
            if (value.empty()) return UsageError("--pdf needs a file");
            o.pdf = value;
        } else if (arg == "--solutions") {
            o.solutions = true;
        } else {
            return UsageError("unknown option '" + arg + "'");
        }
    }
    o.request.minimal = !noMinimal;
    // The combinations are checked only now, so the order of the options on the command line makes
    // no difference.
    if (o.solutions && o.pdf.empty()) return UsageError("--solutions goes with --pdf");
    // Files go with --rate, or with --pdf when no grade asks for new puzzles. Elsewhere a stray
    // word is reported as an unknown option; the puzzle of --explain is that option's value and
    // not in this list.
    if (!o.files.empty() && !o.rate && (o.pdf.empty() || o.haveGrade))
        return UsageError("unknown option '" + o.files.front() + "'");
    // Must refuse --rate and --pdf, because main tests explain first and would silently ignore
    // them. --solutions needs no test here: without --pdf it has been refused above, and with it
    // the check below refuses it.
    if (!o.explain.empty()) {
        if (o.rate || o.haveGrade || haveCount || o.haveSeed || haveSymmetry || noMinimal || o.line ||
            !o.out.empty() || !o.pdf.empty())
            return UsageError("--explain takes only its puzzle");
        return -1;
    }
    if (!o.pdf.empty() && (o.rate || o.line || !o.out.empty()))
        return UsageError("--pdf excludes --rate, --line and --out");
    // Puzzles that exist already are printed here, so options that steer the generator would have
    // no effect and are refused. With --grade, --pdf goes on to the checks for generating.
    if (!o.pdf.empty() && !o.haveGrade) {
        if (haveCount || o.haveSeed || haveSymmetry || noMinimal)
            return UsageError("--pdf without --grade takes only files");
        return -1;
    }
    // --pdf is missing from this list because its combination with --rate has been refused above.
    if (o.rate) {
        if (o.haveGrade || haveCount || o.haveSeed || haveSymmetry || noMinimal || o.line || !o.out.empty())
            return UsageError("--rate takes only files");
        return -1;
    }
    // Only generating is left at this point, and it has no default grade.
    if (!o.haveGrade) return UsageError("--grade is missing");
    if (o.line && !o.out.empty()) return UsageError("--line and --out exclude each other");
    return -1;
}

// The reverse of ParseLine, so lines written with --line can be read again by --rate. Cells 0, 0,
// 7 become "..7".
std::string LineText(const int givens[81])
{
    std::string text(81, '.');
    for (int c = 0; c < 81; ++c)
        if (givens[c]) text[static_cast<size_t>(c)] = static_cast<char>('0' + givens[c]);
    return text;
}

// "Rätsel 3 · schwer 4.2": the number on the page and the grade with its rating.
PrintedPuzzle Printed(const int givens[81], const int solution[81], const Rating& rating, int number)
{
    PrintedPuzzle p;
    std::copy(givens, givens + 81, p.givens);
    std::copy(solution, solution + 81, p.solution);
    char value[8];
    // The bytes are UTF-8. A hex escape takes in every hex digit that follows it, so the literal
    // works because "t" is none; a letter from a to f there would need the literal split.
    p.caption = "R\xC3\xA4tsel " + std::to_string(number) + " \xC2\xB7 " + GradeName(rating.grade) + " " +
                FormatRating(rating.value, value);
    return p;
}

// Names the finished file on standard output, as Generate does for puzzle files. The result is the
// exit status, 0 or 2.
int WritePdf(const Options& o, const std::vector<PrintedPuzzle>& printed)
{
    std::string error;
    if (!WritePuzzlePdf(o.pdf, printed, o.solutions, error)) {
        std::fprintf(stderr, "nelox-generate: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", o.pdf.c_str());
    return 0;
}

// Puzzles go out one by one as lines or files, so those before a failure stay. For a PDF they are
// collected first, and a number without a puzzle means that no PDF is written. Status 1 means no
// puzzle was found, 2 that output failed.
int Generate(const Options& o)
{
    uint64_t seed = o.seed;
    // The time alone would give two runs started in the same clock tick the same series; the
    // process id, shifted into the upper half, sets them apart.
    if (!o.haveSeed) {
        // A fresh series each run, said on standard error so it can be made again.
        seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(getpid()) << 32);
        std::fprintf(stderr, "nelox-generate: --seed %llu\n", static_cast<unsigned long long>(seed));
    }
    const std::string dir = o.out.empty() ? "." : o.out;
    std::vector<PrintedPuzzle> printed;
    if (!o.line && o.pdf.empty()) {
        std::error_code error;
        // The error code form does not throw, and its result is not looked at: what counts is
        // whether a directory is there afterwards. One that existed before is fine, while a plain
        // file of that name fails the test below.
        std::filesystem::create_directories(dir, error);
        if (!std::filesystem::is_directory(dir, error)) {
            std::fprintf(stderr, "nelox-generate: cannot make the directory %s\n", dir.c_str());
            return 2;
        }
    }
    // The seed stays the same for the whole run and n alone tells the puzzles apart. The same n
    // goes into the file name or the caption.
    for (int n = 1; n <= o.count; ++n) {
        GeneratedPuzzle puzzle;
        if (!GeneratePuzzle(o.request, seed, n, puzzle)) {
            std::fprintf(stderr, "nelox-generate: found no %s puzzle for number %d\n",
                         GradeName(o.request.grade), n);
            return 1;
        }
        if (o.line) {
            std::printf("%s\n", LineText(puzzle.givens).c_str());
            continue;
        }
        if (!o.pdf.empty()) {
            printed.push_back(Printed(puzzle.givens, puzzle.solution, puzzle.rating, n));
            continue;
        }
        int board[81];
        // A given enters the board as ten times its digit, so 7 becomes 70, and an empty cell
        // stays 0.
        for (int c = 0; c < 81; ++c) board[c] = puzzle.givens[c] * 10;
        const std::string path = (std::filesystem::path(dir) / PuzzleFileName(o.request.grade, n)).string();
        if (!WritePuzzleFile(path.c_str(), board)) {
            std::fprintf(stderr, "nelox-generate: cannot write %s\n", path.c_str());
            return 2;
        }
        std::printf("%s\n", path.c_str());
    }
    // count is at least 1 and each round with --pdf adds a puzzle or returns, so an empty list
    // here means lines or files were written.
    return printed.empty() ? 0 : WritePdf(o, printed);
}

// --- rating

// Prints "NAME: RATING GRADE; technique count, ..." or that the puzzle has no unique
// solution; false for the latter.
bool PrintRating(const std::string& name, const int cells[81])
{
    // Counting to 2 is enough to tell one solution from several. Both no solution and more than
    // one end here, before any rating is tried.
    if (CountSolutions(cells, 2) != 1) {
        std::printf("%s: keine eindeutige L\xC3\xB6sung\n", name.c_str());
        return false;
    }
    Rating rating;
    RatePuzzle(cells, rating);
    char value[8];
    std::string text = name + ": " + FormatRating(rating.value, value) + " " + GradeName(rating.grade);
    // Sets the first technique off from the grade; after it the separator changes to a comma. Two
    // techniques used 3 times and once read "; A 3, B 1", and with none used the line ends at the
    // grade.
    const char* separator = "; ";
    for (int t = 0; t < kTechniqueCount; ++t) {
        if (!rating.uses[t]) continue;
        text += separator;
        text += TechniqueName(static_cast<Technique>(t));
        text += " " + std::to_string(rating.uses[t]);
        separator = ", ";
    }
    std::printf("%s\n", text.c_str());
    return true;
}

// False when reading fails or the input is larger than any list of puzzles.
bool ReadStandardInput(std::string& data, bool& tooLarge)
{
    char buffer[1 << 16];
    size_t n;
    // Lets the caller tell the two failures apart: too much input sets it, a read error leaves it
    // false.
    tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        data.append(buffer, n);
        // The assignment sets tooLarge and makes the result false in one step. Exactly 64 MiB
        // still passes, and data never exceeds the limit by more than one buffer.
        if (data.size() > kMaxInput) return !(tooLarge = true);
    }
    // fread returns 0 at the end of input and on an error alike; only ferror tells which it was.
    return std::ferror(stdin) == 0;
}

// On false, cells may already hold the digits before the bad character, so callers must not use
// them.
bool ParseLine(const std::string& line, int cells[81])
{
    if (line.size() != 81) return false;
    for (int c = 0; c < 81; ++c) {
        const char ch = line[static_cast<size_t>(c)];
        if (ch == '.' || ch == '0')
            cells[c] = 0;
        else if (ch >= '1' && ch <= '9')
            cells[c] = ch - '0';
        else
            return false;
    }
    return true;
}

// The lines of data (split at LF, CR LF or a lone CR), blanks and tabs trimmed.
std::vector<std::string> TrimmedLines(const std::string& data)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find_first_of("\r\n", start);
        // The last line may lack a line end; it then runs to the end of the data.
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        // CR LF is skipped as one line end: in "a\r\nb" end is 1 and start becomes 3. If end is
        // the size of data, compare sees an empty piece, which std::string allows at that
        // position, and start moves past the end, so the loop stops.
        start = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        const size_t first = line.find_first_not_of(" \t"), last = line.find_last_not_of(" \t");
        // Blank lines stay in the list as empty strings, so that an index plus one is the line
        // number in the input.
        lines.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
    }
    return lines;
}

// Takes each puzzle read, with the name it is known by (its file, its line, or -).
using PuzzleSink = std::function<void(const std::string& name, const int cells[81])>;

// Standard input: one puzzle in the game's format (a line other than a comment has a bar),
// or 81-character lines with blank lines and # comments skipped.
void ReadStandardInputPuzzles(const PuzzleSink& take, int& status)
{
    std::string data;
    bool tooLarge = false;
    if (!ReadStandardInput(data, tooLarge)) {
        std::fprintf(stderr, "nelox-generate: cannot read standard input: %s\n",
                     tooLarge ? "more than 64 MiB" : std::strerror(errno));
        status = 2;
        return;
    }
    const std::vector<std::string> lines = TrimmedLines(data);
    int cells[81];
    // The format is settled over all lines before one is taken as a puzzle, since in the game's
    // format the other lines would be reported as bad. The parser gets the untrimmed data, not
    // these lines.
    for (const std::string& line : lines)
        if (!line.empty() && line[0] != '#' && line.find('|') != std::string::npos) {
            int board[81];
            ParsePuzzleText(data.data(), data.size(), board, cells, false);
            take("-", cells);
            return;
        }
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.empty() || line[0] == '#') continue;
        if (!ParseLine(line, cells)) {
            // Results may still wait in the buffer of standard output; flushing puts them before
            // this message when both streams go to the same place.
            std::fflush(stdout);
            std::fprintf(
                stderr,
                "nelox-generate: standard input, line %zu: not a puzzle (81 characters of 1-9, 0 or .)\n",
                n + 1);
            status = 2;
            // A bad line costs only itself: the rest are still read, and status remembers the
            // failure.
            continue;
        }
        take(line, cells);
    }
}

// One puzzle from standard input: the game's format, or one 81-character line.
bool ReadOnePuzzle(const std::string& data, int cells[81])
{
    const std::vector<std::string> lines = TrimmedLines(data);
    for (const std::string& line : lines)
        if (!line.empty() && line[0] != '#' && line.find('|') != std::string::npos) {
            int board[81];
            ParsePuzzleText(data.data(), data.size(), board, cells, false);
            return true;
        }
    // The first line that is neither blank nor a comment decides. If it is no puzzle the answer is
    // false, and later lines are not tried, unlike in ReadStandardInputPuzzles.
    for (const std::string& line : lines)
        if (!line.empty() && line[0] != '#') return ParseLine(line, cells);
    return false;
}

// Status 2 means the puzzle could not be read, 1 that it has no unique solution, 0 that the path
// was printed.
int Explain(const Options& o)
{
    int cells[81] = {};
    if (o.explain == "-") {
        std::string data;
        bool tooLarge = false;
        if (!ReadStandardInput(data, tooLarge) || !ReadOnePuzzle(data, cells)) {
            std::fprintf(stderr, "nelox-generate: standard input holds no puzzle\n");
            return 2;
        }
    } else {
        int board[81] = {};
        if (!ReadPuzzleFile(o.explain.c_str(), board, cells, false)) {
            std::fprintf(stderr, "nelox-generate: cannot read %s\n", o.explain.c_str());
            return 2;
        }
    }
    if (CountSolutions(cells, 2) != 1) {
        std::printf("keine eindeutige L\xC3\xB6sung\n");
        return 1;
    }
    Rating rating;
    // The local variable rating does not hide the namespace of that name, because a name before ::
    // is looked up only among namespaces and types. Its value and grade are read after this call,
    // for the last line.
    for (const std::string& line : rating::ExplainPuzzle(cells, rating)) std::printf("%s\n", line.c_str());
    char value[8];
    std::printf("Bewertung: %s %s\n", FormatRating(rating.value, value), GradeName(rating.grade));
    return 0;
}

// The puzzles of the files named, standard input for none or for -; a file that cannot be
// read is said on standard error and makes status 2.
void ReadInputPuzzles(const std::vector<std::string>& files, const PuzzleSink& take, int& status)
{
    // Needs no return, as the loop below does nothing for an empty list.
    if (files.empty()) ReadStandardInputPuzzles(take, status);
    for (const std::string& file : files) {
        if (file == "-") {
            ReadStandardInputPuzzles(take, status);
            continue;
        }
        int board[81] = {}, cells[81] = {};
        if (!ReadPuzzleFile(file.c_str(), board, cells, false)) {
            std::fflush(stdout);
            std::fprintf(stderr, "nelox-generate: cannot read %s\n", file.c_str());
            status = 2;
            continue;
        }
        take(file, cells);
    }
}

int Rate(const Options& o)
{
    int status = 0;
    ReadInputPuzzles(
        o.files,
        [&](const std::string& name, const int cells[81]) {
            // Raises status only from 0, so a 2 from a file that could not be read is kept. The
            // lambda and the reader share this one variable, and the reader's 2 replaces a 1.
            if (!PrintRating(name, cells) && status == 0) status = 1;
        },
        status);
    return status;
}

// Puzzles that exist already, on paper; one without a unique solution has no solution page
// to go with it, so it is named and left out.
int PrintInput(const Options& o)
{
    int status = 0;
    std::vector<PrintedPuzzle> printed;
    ReadInputPuzzles(
        o.files,
        [&](const std::string& name, const int cells[81]) {
            Rating rating;
            const bool unique = CountSolutions(cells, 2) == 1;
            if (unique) RatePuzzle(cells, rating);
            // The solution page takes rating.cells as the solution, so the rating must have
            // finished. The order of the test matters too: rating is filled only for a unique
            // puzzle, and finished is not looked at otherwise.
            if (!unique || !rating.finished) {
                std::fflush(stdout);
                std::fprintf(stderr, "nelox-generate: %s: keine eindeutige L\xC3\xB6sung, nicht gedruckt\n",
                             name.c_str());
                if (status == 0) status = 1;
                return;
            }
            // Numbers count the puzzles printed, not those read: of three with the second left
            // out, the others become 1 and 2.
            printed.push_back(Printed(cells, rating.cells, rating, static_cast<int>(printed.size()) + 1));
        },
        status);
    // Input of blank lines and comments alone leaves status at 0, yet nothing can be printed, so
    // it becomes 2. Otherwise the reason already noted is kept.
    if (printed.empty()) {
        std::fprintf(stderr, "nelox-generate: no puzzle to print\n");
        return status == 0 ? 2 : status;
    }
    const int written = WritePdf(o, printed);
    // A failed write outranks the rest. After a good one, status still tells that some puzzles
    // were left out or not read.
    return written != 0 ? written : status;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    const int parsed = ParseArguments(argc, argv, options);
    // Help gives 0 and a usage error 2, which both end here; only -1 goes on.
    if (parsed >= 0) return parsed;
    // Standard output carries the results only: the reader's and writer's own failure
    // lines are left out, as this tool says on standard error what failed.
    SetPuzzleFailureOutput(nullptr);
    // The order decides the mode. --pdf with a grade passes the third test and reaches Generate,
    // which makes the puzzles and prints them itself.
    const int status = !options.explain.empty()                     ? Explain(options)
                       : options.rate                               ? Rate(options)
                       : !options.pdf.empty() && !options.haveGrade ? PrintInput(options)
                                                                    : Generate(options);
    // Has to come after all results are printed. If the output did not get through, 2 replaces
    // whatever status the mode gave, so a lost result does not end as success.
    return OutputWritten("nelox-generate", true) ? status : 2;
}
