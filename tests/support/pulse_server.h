// A PulseAudio daemon of a test's or benchmark's own: one null sink ("nelox") whose monitor
// can be recorded, a socket and runtime folder in a scratch folder of its own, so it never
// meets the machine's server or another run's. Started and ended by its process id.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

class PulseServer {
public:
    PulseServer();
    ~PulseServer() { End(); }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Whether pulseaudio, pactl and parec are installed.
    static bool Installed();

    // Starts the daemon and waits until it answers; false (see Log) when it does not.
    bool Start();
    void End();
    pid_t Pid() const { return pid_; }

    // What a client sets as PULSE_SERVER, and its runtime folder (for XDG_RUNTIME_DIR).
    std::string Address() const;
    std::string RuntimeDir() const { return (dir_ / "run").string(); }

    // The loudest sample the sink's monitor hears over the next `seconds`; -1 without a recorder.
    int Hear(double seconds);
    std::string Log() const;

private:
    ScratchDir dir_{"pulse"};
    pid_t pid_ = -1;
};
