// Xvfb started with -displayfd: it tries display after display until it can listen on one,
// and writes the number to the descriptor once it accepts clients. A server that ends
// before that (a display taken between its probe and its listening, a lock another
// server holds) is started again a few times before the test is told.
#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

constexpr int kAttempts = 5;
constexpr int kStartSeconds = 30;

// The display number the server wrote to fd; "" when it ended first, or took too long
// (then timedOut).
std::string ReadDisplayNumber(int fd, bool* timedOut)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0) continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) return "";  // the server ended without a display
        if (c == '\n') return number;
        number += c;
    }
    *timedOut = true;
    return "";
}

}  // namespace

bool PrivateXServer::Start(const XServerOptions& options)
{
    Stop();
    error_.clear();
    if (logDir_.path().empty()) {
        error_ = "no scratch directory for the X server's log";
        return false;
    }
    const auto log = logDir_ / "xvfb.log";
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "no pipe for the display number";
            return false;
        }
        std::vector<std::string> args{"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                      options.screen, "-nolisten",  "tcp", "-noreset"};
        if (!options.frameBufferDir.empty()) {
            args.push_back("-fbdir");
            args.push_back(options.frameBufferDir);
        }
        args.insert(args.end(), options.moreArguments.begin(), options.moreArguments.end());
        SpawnOptions spawn;
        spawn.out = ChildStream::Null();
        spawn.err = ChildStream::File(log.string());
        spawn.fd3 = fds[1];
        spawn.endWithParent = true;
        pid_ = Spawn(args, spawn);
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = "Xvfb could not be started (is it installed?)";
            return false;
        }
        bool timedOut = false;
        const std::string number = ReadDisplayNumber(fds[0], &timedOut);
        close(fds[0]);
        if (!number.empty()) {
            name_ = ":" + number;
            return true;
        }
        Stop();
        const std::string said = ReadFile(log);  // its last lines say why
        error_ = "Xvfb did not start (" + std::to_string(attempt) + " attempts):\n" +
                 said.substr(said.size() > 1500 ? said.size() - 1500 : 0);
        if (timedOut) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
    }
    return false;
}

void PrivateXServer::Stop()
{
    if (pid_ > 0) ::Stop(pid_);
    pid_ = -1;
    name_.clear();
}
