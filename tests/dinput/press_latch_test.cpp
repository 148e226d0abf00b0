// Press latching of one input kind: what reads as down frame by frame, for taps, holds,
// presses that arrive in the middle of a frame and keys tested only in some frames, and
// when input waits for the game.
#include "platform/dinput/press_latch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

// A run of one code written as tokens: "d" press, "u" release, "1"/"0" a device read
// expected to see the code down/up, "|" end of frame, "/" end of a frame that did not test
// the code (as the arrow keys between their polls), "x" focus lost, "?"/"." input is
// expected to wait / not to wait.
struct LatchCase {
    const char* name;
    const char* run;
};

const LatchCase kCases[] = {
    {"tap between frames reads down for one frame", "d u 1 1 1 | 0 0 |"},
    {"held key reads down until released", "d 1 | 1 | 1 | u 0 |"},
    {"release of a held key shows at once", "d 1 | 1 u 0 |"},
    {"tap after the frame's first read lasts through the next frame", "0 d u 1 | 1 1 | 0"},
    {"press arriving mid-frame reads down to the end of the next", "0 d 1 | 1 u 1 | 0"},
    {"release in the frame that reads the press waits for its end", "d 1 u 1 | 0"},
    {"frames that read nothing keep the press", "d u | | 1 | 0"},
    {"repeated press of a held key is not a new press", "d 1 | d u 0 |"},
    {"second tap after the first was read lasts into the next frame", "d u 1 d u 1 | 1 | 0"},
    {"focus lost drops a latched tap", "d u x 0 |"},
    {"focus lost keeps what is held", "d x 1 | 1 u 0"},
    {"tap between two tests reads down until the next test", "/ d u 1 / 1 / 1 | 0 / 0 |"},
    {"tap read by the test frame's reads goes at its end", "d u 1 | 0 / 0 |"},
    {"tap after a test frame's last read waits for the next test", "/ 0 | 0 d u | 1 / 1 | 0"},
    {"held key tested now and then reads as it always does", "/ d 1 / 1 | 1 / 1 u 0 | 0 /"},
    {"nothing pressed: no input waits", ". 0 | . 0 / ."},
    {"a held key waits, its release until a frame reads it", ". d ? 1 | ? u ? 0 . |"},
    {"a tap waits until the frame that read it ends", "d u ? 1 ? | . 0 . |"},
    {"a release after the frame's first read waits for the next frame", "d 1 | 1 u ? 0 ? | 0 ."},
    {"a tap kept for the next test waits for it", "/ d u 1 / ? 1 / ? 1 | . 0 . /"},
};

void PrintTo(const LatchCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.run;
}

class PressLatchRun : public testing::TestWithParam<LatchCase> {};

TEST_P(PressLatchRun, ReadsAsExpected)
{
    SCOPED_TRACE(GetParam().name);
    PressLatch latch(4);
    std::istringstream tokens(GetParam().run);
    std::string token;
    int step = 0;
    while (tokens >> token) {
        ++step;
        if (token == "d")
            latch.Press(2);
        else if (token == "u")
            latch.Release(2);
        else if (token == "|")
            latch.EndFrame();
        else if (token == "/") {
            const int untested[] = {2};
            latch.EndFrame(untested);
        } else if (token == "?" || token == ".")
            EXPECT_EQ(latch.Waiting(), token == "?") << "step " << step;
        else if (token == "x")
            latch.DropLatched();
        else {
            ASSERT_TRUE(token == "0" || token == "1") << token;
            EXPECT_EQ(latch.IsDown(2), token == "1") << "step " << step;
            latch.MarkRead();
        }
        for (int other : {0, 1, 3}) EXPECT_FALSE(latch.IsDown(other)) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PressLatchRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LatchCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(PressLatch, CodesOutsideItsRangeAreIgnored)
{
    PressLatch latch(4);
    for (int code : {-1, 4, 255, 256}) {
        latch.Press(code);
        EXPECT_FALSE(latch.IsDown(code)) << code;
    }
    PressLatch keyboard(256);
    keyboard.Press(255);
    EXPECT_TRUE(keyboard.IsDown(255));
    keyboard.Press(256);
    EXPECT_FALSE(keyboard.IsDown(256));
}

TEST(PressLatch, ResetReleasesHeldAndLatched)
{
    PressLatch latch(4);
    latch.Press(0);
    latch.Press(1);
    latch.Release(1);
    latch.Reset();
    EXPECT_FALSE(latch.IsDown(0));
    EXPECT_FALSE(latch.IsDown(1));
    latch.Press(0);  // held state was cleared too, so this is a fresh press
    latch.Release(0);
    EXPECT_TRUE(latch.IsDown(0));
}

}  // namespace
