// A private X server (Xvfb) for the tests and benchmarks that need a real display. The
// server picks its own free display (-displayfd), so servers started side by side never
// ask for the same number, and one that ends before it is ready is started again. It ends
// with the object, or with the thread that started it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

struct XServerOptions {
    std::string screen = "1024x768x24";  // the screen's width x height x depth
    std::string frameBufferDir;          // when set, the screen is also a file there (ScreenFile reads it)
    std::vector<std::string> moreArguments;  // for Xvfb, after these ("-br": a black root)
};

class PrivateXServer {
public:
    PrivateXServer() = default;
    ~PrivateXServer() { Stop(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // False when no server came up; Error() then says why (Xvfb's own lines included).
    bool Start(const XServerOptions& options = {});
    void Stop();

    // The display name to set as DISPLAY (":7"); empty until started.
    const std::string& Name() const { return name_; }
    const std::string& Error() const { return error_; }
    // The server's process, for a test that holds the server still (SIGSTOP); -1 until started.
    pid_t Pid() const { return pid_; }

private:
    ScratchDir logDir_{"xvfb"};
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};
