// The real game in a paced window on an X server of this test's own: with skipping on and
// off alike the loop presents every frame at its 60 Hz pace, so the frame count and the
// frame rate shown with F are the same; only the drawing differs. Resting between the
// frames that show the rate keeps it at 60.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_run.h"

namespace fs = std::filesystem;

namespace {

// An Xvfb of our own on a display it picks itself, ended by its process id.
class OwnXServer {
public:
    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{"Xvfb", "-displayfd",  "3",         "-screen",
                                      "0",    "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        name_ = ":" + number;
        return true;
    }
    ~OwnXServer()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The rate in "aktuelle Framerate: 59.98 fps ", or -1.
double ShownRate(const std::string& caption)
{
    const std::string prefix = "aktuelle Framerate: ";
    if (caption.rfind(prefix, 0) != 0) return -1;
    return std::atof(caption.c_str() + prefix.size());
}

TEST(FrameSkipPaced, FrameCountAndShownRateAreTheSameWithSkippingOnAndOff)
{
    OwnXServer x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    const fs::path dir = MakeTestDir("frameskip-paced");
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
            WriteText(script, "1 key F down\n2 key F up\n230 dump " + r.dump.string() + "\n230 close\n");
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
    fs::remove_all(dir);
}

TEST(FrameSkipPaced, AtRestTheShownRateStaysWithinOnePercentOfSixty)
{
    OwnXServer x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    const fs::path dir = MakeTestDir("tickless-paced");
    // Samples end at about frames 100, 200 and 300; the first spans one frame less than
    // 100 intervals, so the second and third are the ones to read.
    const fs::path script = dir / "rate.txt";
    WriteText(script, "1 key F down\n2 key F up\n230 dump " + (dir / "a.json").string() + "\n330 dump " +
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
    fs::remove_all(dir);
}

}  // namespace
