// Entry point: reads the command line (the options, the start-up puzzle), chooses how the
// platform layer meets the host, and runs the application.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/nelox_app.h"
#include "app/script_runner.h"
#include "core/puzzle_commands.h"
#include "platform/win/host.h"

namespace {

// A launcher may start the game with standard input, output or error closed (nelox >&-).
// The next descriptor opened would then take that number: the X or D-Bus socket, say,
// into which the failure lines meant for standard output would go, until the peer hangs
// up and the game dies of SIGPIPE with the board in play. So each closed one is opened on
// /dev/null before anything else opens a file or socket: this runs before main and before
// the game's own static objects are built. The
// lines are written where nobody reads them; a reader that went away must not end the
// game either, so SIGPIPE is ignored (child programs get it back, see child_process.cpp).
__attribute__((constructor(101))) void KeepStandardStreamsOpen()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

// "leicht, mittel, …", in the generator's order.
std::string GradeList()
{
    std::string grades;
    for (int g = 0; g < kGradeCount; ++g)
        grades += std::string(g ? ", " : "") + GradeName(static_cast<Grade>(g));
    return grades;
}

void PrintUsage(std::FILE* out)
{
    const std::string grades = GradeList();
    std::fprintf(out,
                 "Usage: nelox [OPTIONS] [PUZZLE]\n"
                 "       nelox [OPTIONS] --new GRADE [--seed N]\n"
                 "  PUZZLE           start with this puzzle file instead of the default one\n"
                 "  --new GRADE      start with a freshly made puzzle of GRADE (%s)\n"
                 "  --seed N         with --new: the same N gives the same puzzle\n"
                 "  --headless       no visible window, no frame pacing, no audio device needed;\n"
                 "                   with a script, the game ends after the script's last frame\n"
                 "  --script FILE    keyboard, mouse, dialogs and message boxes come from FILE\n"
                 "                   (format: docs/scripting.md)\n"
                 "  --no-frame-skip  draw every frame, even when it would show what is already shown\n"
                 "  --no-tickless    at rest, run every frame too instead of sleeping until input\n",
                 grades.c_str());
}

// A seed is a decimal number, as nelox-generate takes it.
bool ParseSeed(const char* text, uint64_t& seed)
{
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    seed = value;
    return true;
}

std::string MissingValue(const char* option)
{
    if (std::strcmp(option, "--seed") == 0) return "--seed needs a number";
    if (std::strcmp(option, "--script") == 0) return "--script needs a file";
    return "--new needs a grade (" + GradeList() + ")";
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "nelox: %s\n", message.c_str());
    PrintUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    HostOptions host;
    const char* scriptPath = nullptr;
    StartPuzzle start;
    const char* gradeWord = nullptr;
    const char* seedWord = nullptr;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (optionsEnd || arg[0] != '-') {
            // A file manager's "Open with" hands over one path.
            if (start.kind == StartPuzzle::kFile)
                return UsageError(std::string("more than one puzzle: '") + arg + "'");
            start.kind = StartPuzzle::kFile;
            start.path = arg;
        } else if (std::strcmp(arg, "--") == 0) {
            optionsEnd = true;
        } else if ((std::strcmp(arg, "--new") == 0 && (!hasValue || argv[i + 1][0] == '-')) ||
                   ((std::strcmp(arg, "--seed") == 0 || std::strcmp(arg, "--script") == 0) && !hasValue)) {
            // Said as what is missing: "unknown argument '--new'" would send the player to
            // the usage for an option that is there, and a grade never starts with '-', so
            // the option after --new is not taken for its grade.
            return UsageError(MissingValue(arg));
        } else if (std::strcmp(arg, "--headless") == 0) {
            host.headless = true;
        } else if (std::strcmp(arg, "--script") == 0 && hasValue) {
            scriptPath = argv[++i];
        } else if (std::strcmp(arg, "--new") == 0 && hasValue) {
            gradeWord = argv[++i];
        } else if (std::strncmp(arg, "--new=", 6) == 0) {  // as nelox-generate takes --grade=
            gradeWord = arg + 6;
        } else if (std::strcmp(arg, "--seed") == 0 && hasValue) {
            seedWord = argv[++i];
        } else if (std::strncmp(arg, "--seed=", 7) == 0) {
            seedWord = arg + 7;
        } else if (std::strcmp(arg, "--no-frame-skip") == 0) {
            host.frameSkip = false;
        } else if (std::strcmp(arg, "--no-tickless") == 0) {
            host.tickless = false;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        } else {
            return UsageError(std::string("unknown argument '") + arg + "'");
        }
    }
    if (gradeWord != nullptr) {
        if (start.kind == StartPuzzle::kFile) return UsageError("a puzzle file and --new together");
        start.kind = StartPuzzle::kNew;
        if (!GradeFromName(gradeWord, start.grade))
            return UsageError(std::string("unknown grade '") + gradeWord + "'");
    }
    if (seedWord != nullptr) {
        if (start.kind != StartPuzzle::kNew) return UsageError("--seed belongs to --new");
        if (!ParseSeed(seedWord, start.seed))
            return UsageError(std::string("--seed takes a number, not '") + seedWord + "'");
        start.haveSeed = true;
    }
    SetStartPuzzle(start);
    if (const char* skip = std::getenv("NELOX_FRAME_SKIP"); skip && std::strcmp(skip, "0") == 0)
        host.frameSkip = false;
    if (const char* tickless = std::getenv("NELOX_TICKLESS"); tickless && std::strcmp(tickless, "0") == 0)
        host.tickless = false;
    // The plain renderer, the reference the fast one is held to.
    if (const char* renderer = std::getenv("NELOX_RENDERER"); renderer && std::strcmp(renderer, "plain") == 0)
        host.plainRenderer = true;
    if (host.headless) host.paced = false;

    std::vector<ScriptCommand> commands;
    if (scriptPath) {
        std::string error;
        if (!ParseScript(scriptPath, commands, error)) {
            std::fprintf(stderr, "nelox: %s\n", error.c_str());
            return 2;
        }
        host.scripted = true;
    }
    ChooseHost(host);
    ScriptRunner runner(std::move(commands), host.headless);
    if (scriptPath) SetFrameHooks(&runner);

    theApp.InitInstance();
    SetFrameHooks(nullptr);
    if (!runner.Ok()) return 3;
    return theApp.exitStatus;
}
