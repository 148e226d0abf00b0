// Time from exec to the first presented frame, headless: the game is run with a script
// whose only line ends it after frame 1, so each run's wall time (exec to exit, teardown
// included) bounds the start-up from above. Median and worst of 20 runs.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::ofstream(script) << "1 dump /dev/null\n";
    std::vector<double> ms;
    for (int run = 0; run < 20; ++run) {
        std::vector<std::string> args{binary, "--headless", "--script", script};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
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
    }
    std::remove(script.c_str());
    std::sort(ms.begin(), ms.end());
    std::printf("exec to first frame and exit, headless: median %.1f ms, worst %.1f ms (20 runs)\n",
                ms[ms.size() / 2], ms.back());
    return 0;
}
