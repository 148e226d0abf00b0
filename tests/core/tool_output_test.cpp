// nelox-solve and nelox-generate where their standard streams fail: a full disk, a reader
// that went away, a closed standard input. A tool must never end with status 0 when its
// results did not arrive, and its failure lines go to standard error only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/core/scratch_dir.h"
#include "tests/support/process.h"

namespace {

const char kPuzzle[] = ".5..83.17...1..4..3.4..56.8....3...9.9.8245....6....7...9....5...729..861.36.72.4";

class ToolOutput : public ScratchDirTest {
protected:
    // The tool run through sh, so the test can set up its streams as a shell user does.
    ProgramRun Shell(const std::string& command)
    {
        return RunProgram("/bin/sh", {"-c", command},
                          {"SOLVE=" NELOX_SOLVE_PATH, "GENERATE=" NELOX_GENERATE_PATH}, 60);
    }
};

struct ToolCase {
    const char* what;
    std::string command;  // $SOLVE and $GENERATE name the tools, $IN a file of puzzles
};

std::vector<ToolCase> Commands()
{
    return {
        {"solve lines", "\"$SOLVE\" \"$IN\""},
        {"solve from standard input", "\"$SOLVE\" < \"$IN\""},
        {"generate lines", "\"$GENERATE\" --grade leicht --count 2 --seed 1 --line"},
        {"rate", "\"$GENERATE\" --rate < \"$IN\""},
    };
}

// Onto /dev/full every write fails: each tool says so on standard error and fails.
TEST_F(ToolOutput, FullDiskIsAFailureWithItsReason)
{
    const std::string in = Put("in.txt", std::string(kPuzzle) + "\n");
    for (const ToolCase& c : Commands()) {
        const ProgramRun run = Shell("IN='" + in + "'; " + c.command + " > /dev/full");
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(": cannot write standard output: No space left on device\n"),
                  std::string::npos)
            << c.what << ": " << run.err;
    }
}

// A reader that went away: with SIGPIPE ignored the tool must notice the failed write and
// stop (20 000 puzzles must not be solved into a dead pipe), quietly and not with 0; with
// the signal as it usually is, the signal ends it.
TEST_F(ToolOutput, BrokenPipeEndsTheToolQuietlyAndNotWithSuccess)
{
    std::string many;
    for (int i = 0; i < 20000; ++i) many += std::string(kPuzzle) + "\n";
    const std::string in = Put("in.txt", many);
    const std::string err = PathOf("err.txt");
    for (const bool ignored : {true, false}) {
        for (const ToolCase& c : Commands()) {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            close(ends[0]);  // the reader is gone before the tool writes a byte
            SpawnOptions options;
            options.env = {"SOLVE=" NELOX_SOLVE_PATH, "GENERATE=" NELOX_GENERATE_PATH, "IN=" + in};
            options.out = ChildStream::Fd(ends[1]);
            options.err = ChildStream::File(err);
            const std::string command = std::string(ignored ? "trap '' PIPE; " : "") + "exec " + c.command;
            const pid_t tool = Spawn({"/bin/sh", "-c", command}, options);
            close(ends[1]);
            ASSERT_GT(tool, 0);
            const int status = WaitExit(tool, 60000);
            EXPECT_GT(status, 0) << c.what << (ignored ? " (SIGPIPE ignored)" : "");
            EXPECT_EQ(ReadFile(err), "") << c.what;
        }
    }
}

// Failure lines never reach standard output; a closed standard input is named as such.
TEST_F(ToolOutput, FailureLinesGoToStandardErrorOnly)
{
    const struct {
        const char* what;
        std::string command;
        const char* said;
    } cases[] = {
        {"solve a closed stdin", "\"$SOLVE\" <&-",
         "nelox-solve: cannot open standard input: Bad file descriptor"},
        {"solve a missing file", "\"$SOLVE\" /no/such.txt",
         "nelox-solve: cannot open /no/such.txt: No such file"},
        {"rate a missing file", "\"$GENERATE\" --rate /no/such.txt",
         "nelox-generate: cannot read /no/such.txt"},
        {"rate a closed stdin", "\"$GENERATE\" --rate <&-",
         "nelox-generate: cannot read standard input: Bad file"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Shell(c.command);
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
    }
}

}  // namespace
