// The real game, headless and scripted: at rest it draws once and then skips, what a
// skipped frame shows is what drawing it would have shown, whatever the player changes is
// drawn in the very frame it happens, and the switch turns skipping off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/script_builder.h"
#include "tests/support/game_run.h"
#include "tests/support/png_image.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

class FrameSkipGame : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    JsonValue Dump(const std::string& name) const { return ReadDump(dir_ / name); }
    void Play(const std::string& script, const std::vector<std::string>& args = {},
              const std::vector<std::string>& env = {})
    {
        const GameRun run = RunScript(dir_, script, args, env);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    PngImage Shot(const std::string& name) const
    {
        PngImage image;
        EXPECT_TRUE(image.Load(Path(name))) << name;
        return image;
    }

    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

TEST_F(FrameSkipGame, AtRestWithThePanelsHiddenItDrawsOnceThenSkipsShowingWhatDrawingWould)
{
    // The hidden panels scroll all the while, across both of their jumps (frames 580, 1160).
    const std::string script = "2 shot " + Path("drawn.png") + "\n3 dump " + Path("early.json") +
                               "\n1300 dump " + Path("late.json") + "\n1300 shot " + Path("skipped.png") +
                               "\n";
    Play(script);
    const JsonValue early = Dump("early.json"), late = Dump("late.json");
    ASSERT_EQ(late["frame"].Int(), 1300);
    EXPECT_TRUE(late["infoScrolling"].boolean);
    EXPECT_FALSE(late["infoShown"].boolean);
    EXPECT_GE(early["framesDrawn"].Int(), 1);
    EXPECT_EQ(late["framesDrawn"].Int(), early["framesDrawn"].Int()) << "nothing drawn after start-up";
    EXPECT_EQ(late["framesSkipped"].Int(), 1300 - late["framesDrawn"].Int());

    // The same frame drawn for real, with skipping off.
    const std::string reference = "1300 shot " + Path("reference.png") + "\n";
    Play(reference, {"--no-frame-skip"});
    const PngImage drawn = Shot("drawn.png"), skipped = Shot("skipped.png"), real = Shot("reference.png");
    ASSERT_EQ(skipped.width, 894);
    ASSERT_EQ(skipped.height, 567);
    EXPECT_TRUE(skipped.rgba == drawn.rgba) << "a skipped frame shows the last drawn one";
    EXPECT_TRUE(skipped.rgba == real.rgba) << "and that is what drawing it would have shown";
}

// An action whose command runs in frame `at` (the release of a tap or click).
struct Action {
    const char* what;
    std::string (*script)(int at);
    bool drawsOn;  // the frames after it keep changing (a flip, panels scrolling in view)
};

std::string Click(ClientPoint p, int at)
{
    const std::string mouse = "mouse " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    return std::to_string(at - 1) + " " + mouse + std::to_string(at - 1) + " button 0 down\n" +
           std::to_string(at) + " button 0 up\n";
}

std::string Tap(const char* key, int at)
{
    return std::to_string(at - 1) + " key " + key + " down\n" + std::to_string(at) + " key " + key + " up\n";
}

// The script's lines in frame order (stable, so lines of one frame keep theirs).
std::string InFrameOrder(const std::string& script)
{
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) lines.emplace_back(std::atoi(line.c_str()), line);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [frame, line] : lines) out += line + "\n";
    return out;
}

const Action kActions[] = {
    {"a click on a tile", [](int at) { return Click(TilePoint(4), at); }, false},
    {"a digit key", [](int at) { return Tap("7", at); }, false},
    {"the help panels shown", [](int at) { return Tap("I", at); }, true},
    {"the solution flipped in", [](int at) { return Click(kSolveButton, at); }, true},
};

TEST_F(FrameSkipGame, WhatThePlayerChangesIsDrawnInTheVeryFrame)
{
    constexpr int kAt = 40;
    for (const Action& a : kActions) {
        SCOPED_TRACE(a.what);
        const std::string script = std::to_string(kAt - 2) + " dump " + Path("rest.json") + "\n" +
                                   a.script(kAt) + std::to_string(kAt - 1) + " dump " + Path("pressed.json") +
                                   "\n" + std::to_string(kAt) + " dump " + Path("done.json") + "\n" +
                                   std::to_string(kAt + 10) + " dump " + Path("after.json") + "\n";
        Play(InFrameOrder(script));
        if (HasFatalFailure()) return;
        const int rest = Dump("rest.json")["framesDrawn"].Int();
        EXPECT_EQ(Dump("pressed.json")["framesDrawn"].Int(), rest) << "a press alone shows nothing new";
        EXPECT_EQ(Dump("done.json")["framesDrawn"].Int(), rest + 1);
        EXPECT_EQ(Dump("after.json")["framesDrawn"].Int(), rest + 1 + (a.drawsOn ? 10 : 0));
    }
}

// Frames that change little are drawn only where they change; what they show must be what
// drawing them in full shows, pixel for pixel.
TEST_F(FrameSkipGame, FramesDrawnInPartShowWhatFramesDrawnInFullShow)
{
    const int shots[] = {10, 30, 200, 305, 315, 325, 334, 420, 451};
    std::string script =
        "9 mouse 35 190\n9 button 0 down\n10 button 0 up\n"        // tile 4
        "20 key I down\n21 key I up\n"                             // panels in, scrolling
        "299 mouse 655 428\n299 button 0 down\n300 button 0 up\n"  // the flip
        "400 key RIGHT down\n420 key RIGHT up\n"                   // the cursor moves
        "450 key 5 down\n451 key 5 up\n";
    for (int frame : shots)
        script += std::to_string(frame) + " shot " + Path("%s" + std::to_string(frame)) + "\n";
    const auto shotsAs = [&script](const std::string& prefix) {
        std::string s = script;
        for (std::size_t at; (at = s.find("%s")) != std::string::npos;) s.replace(at, 2, prefix);
        return InFrameOrder(s);
    };
    Play(shotsAs("part"));
    Play(shotsAs("full"), {"--no-frame-skip"});
    for (int frame : shots) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const PngImage part = Shot("part" + std::to_string(frame)),
                       full = Shot("full" + std::to_string(frame));
        ASSERT_EQ(part.rgba.size(), full.rgba.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < part.rgba.size(); i += 4)
            differing += std::memcmp(&part.rgba[i], &full.rgba[i], 3) != 0;
        EXPECT_EQ(differing, 0u) << "pixels that differ";
    }
}

TEST_F(FrameSkipGame, TheSwitchDrawsEveryFrame)
{
    struct Way {
        std::vector<std::string> args, env;
    };
    const Way ways[] = {{{"--no-frame-skip"}, {}}, {{}, {"NELOX_FRAME_SKIP=0"}}};
    for (const Way& w : ways) {
        Play("200 dump " + Path("off.json") + "\n", w.args, w.env);
        const JsonValue d = Dump("off.json");
        EXPECT_EQ(d["frame"].Int(), 200);
        EXPECT_EQ(d["framesDrawn"].Int(), 200);
        EXPECT_EQ(d["framesSkipped"].Int(), 0);
    }
}

}  // namespace
