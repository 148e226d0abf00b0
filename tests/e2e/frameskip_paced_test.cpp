// The real game in a paced window on an X server of this test's own: with skipping on and
// off alike the loop presents every frame at its 60 Hz pace, so the frame count and the
// frame rate shown with F are the same; only the drawing differs. Resting between the
// frames that show the rate keeps it at 60.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/test_scratch.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

// The rate in "aktuelle Framerate: 59.98 fps ", or -1.
double ShownRate(const std::string& caption)
{
    const std::string prefix = "aktuelle Framerate: ";
    if (caption.rfind(prefix, 0) != 0) return -1;
    return std::atof(caption.c_str() + prefix.size());
}

TEST(FrameSkipPaced, FrameCountAndShownRateAreTheSameWithSkippingOnAndOff)
{
    PrivateXServer x;
    ASSERT_TRUE(x.Start()) << x.Error();
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    // F shows the rate; it is sampled every 100 frames, so frame 230 shows the second sample.
    struct Run {
        bool skip;
        fs::path dump;
        GameRun result;
    } runs[2] = {{true, dir / "on.json", {}}, {false, dir / "off.json", {}}};
    std::vector<std::thread> threads;
    for (Run& r : runs) {
        threads.emplace_back([&r, &dir, &x] {
            const fs::path script = dir / (r.skip ? "on.txt" : "off.txt");
            WriteFile(script, "1 key F down\n2 key F up\n230 dump " + r.dump.string() + "\n230 close\n");
            std::vector<std::string> args{"--script", script.string()};
            if (!r.skip) args.push_back("--no-frame-skip");
            r.result = RunProgram(NeloxBinary(), args, {"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy"});
        });
    }
    for (std::thread& t : threads) t.join();

    for (const Run& r : runs) {
        SCOPED_TRACE(r.skip ? "skipping on" : "skipping off");
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        const JsonValue d = ReadDump(r.dump);
        EXPECT_EQ(d["frame"].Int(), 230);
        // Every frame of the loop presented once, and the odd paint of an exposed window one more.
        const int presented = d["framesDrawn"].Int() + d["framesSkipped"].Int();
        EXPECT_GE(presented, 230);
        EXPECT_LE(presented, 240);
        EXPECT_EQ(d["framesSkipped"].Int() > 0, r.skip);
        // Paced: no faster than the display's 60 Hz, and not held back by skipping either. The
        // lower bound leaves room for a small, busy machine drawing every frame in software.
        const double rate = ShownRate(d["caption"].text);
        EXPECT_GT(rate, 30.0) << d["caption"].text;
        EXPECT_LT(rate, 62.0) << d["caption"].text;
    }
}

TEST(FrameSkipPaced, AtRestTheShownRateStaysWithinOnePercentOfSixty)
{
    PrivateXServer x;
    ASSERT_TRUE(x.Start()) << x.Error();
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    // Samples end at about frames 100, 200 and 300; the first spans one frame less than
    // 100 intervals, so the second and third are the ones to read.
    const fs::path script = dir / "rate.txt";
    WriteFile(script, "1 key F down\n2 key F up\n230 dump " + (dir / "a.json").string() + "\n330 dump " +
                          (dir / "b.json").string() + "\n330 close\n");
    const GameRun run = RunProgram(NeloxBinary(), {"--script", script.string()},
                                   {"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"a.json", "b.json"}) {
        SCOPED_TRACE(name);
        const JsonValue d = ReadDump(dir / name);
        EXPECT_GT(d["framesRested"].Int(), d["frame"].Int() / 2) << "the loop did not rest";
        const double rate = ShownRate(d["caption"].text);
        EXPECT_GT(rate, 59.4) << d["caption"].text;
        EXPECT_LT(rate, 60.6) << d["caption"].text;
    }
}

}  // namespace
