// nelox-solve: the game's own solver on the command line, for benchmarks and for curating
// puzzles. Reads a file (or standard input) of puzzles, one per line as 81 characters
// (1-9 a given, 0 or . empty; blank lines and lines starting with # are skipped), and
// prints per puzzle the 81 digits Solve(0) leaves, or "none". A line that is no puzzle
// prints "invalid" (and a message on standard error) and makes the exit status 1.
// Input in the game's own puzzle format (bars and stars) is one puzzle: its givens.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/puzzle_file.h"
#include "core/solver.h"

namespace {

bool ReadAll(FILE* in, std::string& data)
{
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, n);
    return std::ferror(in) == 0;
}

// Lines split at LF, CR LF or a lone CR.
std::vector<std::string> SplitLines(const std::string& data)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < data.size(); ++i) {
        const char ch = data[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f';
}

std::string Trim(const std::string& line)
{
    size_t begin = 0, end = line.size();
    while (begin < end && IsBlank(line[begin])) ++begin;
    while (end > begin && IsBlank(line[end - 1])) --end;
    return line.substr(begin, end - begin);
}

bool IsSkipped(const std::string& trimmed)
{
    return trimmed.empty() || trimmed[0] == '#';
}

// The game's own format writes a bar before every cell; no line of the line format has one.
bool IsGameFormat(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const std::string t = Trim(line);
        if (!IsSkipped(t) && t.find('|') != std::string::npos) return true;
    }
    return false;
}

bool ParseLine(const std::string& t, int cells[81])
{
    if (t.size() != 81) return false;
    for (int i = 0; i < 81; ++i) {
        const char ch = t[static_cast<size_t>(i)];
        if (ch == '.' || ch == '0')
            cells[i] = 0;
        else if (ch >= '1' && ch <= '9')
            cells[i] = ch - '0';
        else
            return false;
    }
    return true;
}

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

int Usage()
{
    std::fputs(
        "usage: nelox-solve [FILE]\n"
        "Solves the puzzles in FILE (or standard input) with the game's solver.\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2) return Usage();
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        Usage();
        return 0;
    }
    const bool fromStdin = argc < 2 || std::strcmp(argv[1], "-") == 0;
    const char* name = fromStdin ? "standard input" : argv[1];
    std::string data;
    FILE* in = fromStdin ? stdin : std::fopen(argv[1], "rb");
    struct stat info;
    if (in == nullptr || fstat(fileno(in), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "nelox-solve: cannot open %s: %s\n", name,
                     in == nullptr ? std::strerror(errno) : "is a directory");
        if (in != nullptr && !fromStdin) std::fclose(in);
        return 2;
    }
    const bool readOk = ReadAll(in, data);
    if (!fromStdin) std::fclose(in);
    if (!readOk) {
        std::fprintf(stderr, "nelox-solve: cannot read %s\n", name);
        return 2;
    }
    static char output[1 << 16];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);

    static CSolver solver;
    solver.size = 9;
    solver.blockSize = 3;
    solver.lastIndex = 80;
    solver.BuildPeerTables();

    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
    const std::vector<std::string> lines = SplitLines(data);
    if (IsGameFormat(lines)) {
        int board[81] = {};
        ParsePuzzleText(data.data(), data.size(), board, solver.cells, false);
        PrintResult(solver);
        return 0;
    }
    int status = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string t = Trim(lines[n]);
        if (IsSkipped(t)) continue;
        if (!ParseLine(t, solver.cells)) {
            std::fputs("invalid\n", stdout);
            std::fflush(stdout);
            std::fprintf(stderr,
                         "nelox-solve: %s, line %zu: not a puzzle (81 characters of 1-9, 0 or . expected)\n",
                         name, n + 1);
            status = 1;
            continue;
        }
        PrintResult(solver);
    }
    return status;
}
