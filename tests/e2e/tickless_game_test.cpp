// The real game, headless and scripted, with the tickless rest on and off: the frames that
// pass at rest go by exactly as if each had run (every dump and every shot the same), the
// rest really happens, and input that comes during a long rest acts in the frame it comes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

// A script whose lines name the files they write by a bare name (dump NAME, shot NAME);
// the run puts them into its own directory.
struct RestCase {
    const char* name;
    const char* script;
    std::vector<const char*> dumps;
    const char* shot;
    bool frameRateShown;  // the caption shows the (unpaced, so unrepeatable) frame rate
};

const RestCase kCases[] = {
    {"the hidden panels scroll through a long rest across their jumps, then slide in",
     "3000 dump a\n3001 key I down\n3002 key I up\n3002 dump b\n3040 dump c\n3040 shot s\n",
     {"a", "b", "c"},
     "s",
     false},
    {"the frame rate shown: rests end before each sample",
     "2 key F down\n3 key F up\n1250 dump a\n1250 shot s\n",
     {"a"},
     "s",
     true},
    {"scrolling stopped, a long rest, then a digit key acts in the frame it is seen",
     "2 key H down\n3 key H up\n2500 dump a\n2500 key 5 down\n2501 key 5 up\n2501 dump b\n2501 shot s\n",
     {"a", "b"},
     "s",
     false},
    {"a click after a long rest",
     "1800 mouse 35 240\n1800 button 0 down\n1801 button 0 up\n1801 dump a\n1900 dump b\n1900 shot s\n",
     {"a", "b"},
     "s",
     false},
    {"the cursor moved and a digit placed, a long rest, then the panels slide in and out",
     "2 key DOWN down\n40 key DOWN up\n41 key RIGHT down\n60 key RIGHT up\n61 key 7 down\n62 key 7 up\n"
     "1500 dump a\n1501 key I down\n1502 key I up\n1700 key I down\n1701 key I up\n2900 dump b\n2900 shot "
     "s\n",
     {"a", "b"},
     "s",
     false},
    {"the solution flips in after a long rest and the rest comes back after it",
     "2000 mouse 655 428\n2000 button 0 down\n2001 button 0 up\n2020 dump a\n2036 dump b\n4000 dump c\n4000 "
     "shot s\n",
     {"a", "b", "c"},
     "s",
     false},
};

void PrintTo(const RestCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string WithPaths(std::string script, const fs::path& dir)
{
    static const std::regex file(R"((dump|shot) (\w+))");
    return std::regex_replace(script, file, "$1 " + dir.string() + "/$2");
}

// What must agree between the two runs: everything but the rest's own count, and the
// caption when it shows a measured rate.
std::string Comparable(const std::string& dump, bool frameRateShown)
{
    std::string text = std::regex_replace(dump, std::regex(R"(,"framesRested":\d+)"), "");
    if (frameRateShown) text = std::regex_replace(text, std::regex(R"("caption":"[^"]*")"), "");
    return text;
}

class RestOnAndOff : public testing::TestWithParam<RestCase> {};

TEST_P(RestOnAndOff, GiveTheSameDumpsAndFrames)
{
    const RestCase& c = GetParam();
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    const fs::path on = dir / "on", off = dir / "off";
    fs::create_directories(on);
    fs::create_directories(off);
    const GameRun restOn = RunScript(on, WithPaths(c.script, on));
    ASSERT_EQ(restOn.status, 0) << restOn.err;
    const GameRun restOff = RunScript(off, WithPaths(c.script, off), {"--no-tickless"});
    ASSERT_EQ(restOff.status, 0) << restOff.err;

    for (const char* name : c.dumps) {
        SCOPED_TRACE(name);
        const std::string a = ReadFile(on / name), b = ReadFile(off / name);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(Comparable(a, c.frameRateShown), Comparable(b, c.frameRateShown));
        EXPECT_EQ(ReadDump(off / name)["framesRested"].Int(), 0);
    }
    EXPECT_EQ(ReadFile(on / c.shot), ReadFile(off / c.shot)) << "the last frame differs";
    // The rest took most of the frames in the run with it on; a run that never rests would
    // pass the comparison above without showing anything.
    const JsonValue last = ReadDump(on / c.dumps.back());
    EXPECT_GT(last["framesRested"].Int(), last["frame"].Int() / 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, RestOnAndOff, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RestCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// A key seen during a long rest acts in that frame: the frames before it went by at rest,
// the dump just before shows nothing yet, the frame of the release shows the digit.
TEST(TicklessRest, KeyDuringALongRestActsInTheFrameItIsSeen)
{
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    // The cursor first goes to the empty cell right of the given 3 (the poll at frame 9).
    const std::string script =
        "2 key RIGHT down\n10 key RIGHT up\n3000 dump a\n3000 key 5 down\n3001 key 5 up\n"
        "3001 dump b\n";
    const GameRun run = RunScript(dir, WithPaths(script, dir));
    ASSERT_EQ(run.status, 0) << run.err;
    const JsonValue before = ReadDump(dir / "a"), after = ReadDump(dir / "b");
    EXPECT_EQ(before["frame"].Int(), 3000);
    EXPECT_GT(before["framesRested"].Int(), 2900);
    EXPECT_EQ(before["cursorCol"].Int(), 1);
    EXPECT_EQ(before["grid"][1].Int(), 0);
    EXPECT_EQ(after["frame"].Int(), 3001);
    EXPECT_EQ(after["selectedDigit"].Int(), 5);
    EXPECT_EQ(after["grid"][1].Int(), 5);
}

// An arrow key tapped for one frame between two polls of the arrow keys (every ninth
// frame: 9, 18, 27, ...) moves the cursor once, at the next poll; the rest and the poll
// agree on when that is.
TEST(TicklessRest, ArrowTapOfOneFrameBetweenPollsMovesOnceAtTheNextPoll)
{
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    const std::string script =
        "2000 key RIGHT down\n2001 key RIGHT up\n2001 dump a\n2006 dump b\n2007 dump c\n2050 dump d\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--no-tickless"}}) {
        SCOPED_TRACE(args.empty() ? "rest on" : "rest off");
        const GameRun run = RunScript(dir, WithPaths(script, dir), args);
        ASSERT_EQ(run.status, 0) << run.err;
        // 2007 is the first poll after the tap (2007 = 223 * 9).
        EXPECT_EQ(ReadDump(dir / "a")["cursorCol"].Int(), 0);
        EXPECT_EQ(ReadDump(dir / "b")["cursorCol"].Int(), 0);
        EXPECT_EQ(ReadDump(dir / "c")["cursorCol"].Int(), 1);
        EXPECT_EQ(ReadDump(dir / "c")["arrowKeyFrame"].Int(), 0);
        EXPECT_EQ(ReadDump(dir / "d")["cursorCol"].Int(), 1) << "one move for one tap";
    }
}

}  // namespace
