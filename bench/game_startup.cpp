// Time from exec to the first presented frame, headless: the game runs a script whose only
// line dumps the state at the end of frame 1 (right after it was presented); the dump
// file's modification time less the moment of the exec is the figure. The whole run, exit
// included, is reported beside it. Median and worst of 20 runs.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

int main()
{
    const std::string binary = std::string(NELOX_BINARY_DIR) + "/nelox";
    const std::string script = "/tmp/nelox-bench-startup-" + std::to_string(getpid()) + ".txt";
    const std::string dump = script + ".json";
    std::ofstream(script) << "1 dump " << dump << "\n";
    std::vector<double> ms, firstFrame;
    for (int run = 0; run < 20; ++run) {
        std::vector<std::string> args{binary, "--headless", "--script", script};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::remove(dump.c_str());
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 1;
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the game failed (status %d)\n", status);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        struct stat info {};
        if (stat(dump.c_str(), &info) != 0) return 1;
        firstFrame.push_back((info.st_mtim.tv_sec - wall.tv_sec) * 1e3 + (info.st_mtim.tv_nsec - wall.tv_nsec) / 1e6);
    }
    std::remove(script.c_str());
    std::remove(dump.c_str());
    std::sort(ms.begin(), ms.end());
    std::sort(firstFrame.begin(), firstFrame.end());
    std::printf("exec to first presented frame, headless: median %.1f ms, worst %.1f ms (20 runs)\n",
                firstFrame[firstFrame.size() / 2], firstFrame.back());
    std::printf("exec to exit after frame 1, headless:    median %.1f ms, worst %.1f ms\n", ms[ms.size() / 2],
                ms.back());
    return 0;
}
