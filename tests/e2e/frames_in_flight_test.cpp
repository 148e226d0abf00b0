// The real game, headless and unpaced, flipping the board again and again: nothing swaps a
// headless frame out, so only the device's own limit keeps the software renderer from
// queueing frame after frame (each holding its textures and bins, megabytes apiece). The
// peak resident memory of the run stays far below where such a queue takes it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>

#include "tests/e2e/script_builder.h"
#include "tests/support/game_run.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

TEST(FramesInFlight, AHeadlessRunOfFlipsAfterFlipsKeepsItsResidentMemoryBounded)
{
    const ScratchDir scratch("frames-in-flight");
    const fs::path& dir = scratch.path();
    // A flip every 40 frames (each lasts 35), so nearly every frame is drawn anew and the
    // stones' textures are rebuilt at every switch.
    Script script;
    while (script.Frame() < 300) script.Click(kSolveButton).Wait(38);
    script.Line("close");
    const GameRun run = RunScript(dir, script.Text());
    ASSERT_EQ(run.status, 0) << run.err;

    // The largest peak of any child waited for; each test runs alone, so that is the game's.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    const long peakMb = usage.ru_maxrss / 1024;
    // About 115 MB here with the frames limited, 600 MB and growing without.
    EXPECT_LT(peakMb, 400) << "peak resident memory " << peakMb << " MB";
}
