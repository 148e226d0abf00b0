// Runs the real game binary with a script, headless, and reads back what it wrote:
// exit status, standard output and error, state dumps. Used by end-to-end tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/json_value.h"

extern char** environ;

struct GameRun {
    int status = -1;  // exit status, or -1 when killed by a signal or the time limit
    std::string out;
    std::string err;
};

// A fresh directory for one test's scripts, dumps and files.
inline std::filesystem::path MakeTestDir(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("nelox-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline JsonValue ReadDump(const std::filesystem::path& path)
{
    JsonValue value;
    const std::string text = ReadText(path);
    JsonReader reader(text);
    if (!reader.Parse(value)) value = JsonValue();
    return value;
}

// Runs program with args; env entries ("NAME=value") are added to the environment, and an
// entry that is only a name ("NAME") removes that variable.
inline GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}, int timeoutSeconds = 60)
{
    GameRun run;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Entries of env replace the inherited ones of the same name.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& extra : env)
            replaced = replaced || extra == name || extra.rfind(name + "=", 0) == 0;
        if (!replaced) envText.push_back(entry);
    }
    for (const std::string& extra : env)
        if (extra.find('=') != std::string::npos) envText.push_back(extra);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, 200) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = (!timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string NeloxBinary() { return std::string(NELOX_BINARY_DIR) + "/nelox"; }

// Headless scripted run of the game.
inline GameRun RunScript(const std::filesystem::path& dir, const std::string& script,
                         const std::vector<std::string>& extraArgs = {}, const std::vector<std::string>& env = {})
{
    const auto path = dir / "script.txt";
    WriteText(path, script);
    std::vector<std::string> args{"--headless", "--script", path.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return RunProgram(NeloxBinary(), args, env);
}
