// The private PulseAudio daemon and its recorder, both programs started by id.
#include "tests/support/pulse_server.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/process.h"

// Runs a daemon and deals with it only through other programs: pactl tells when it answers, parec
// records what it plays. The constructor prepares the private folder that holds the socket. Start
// sets pid_, which End and the destructor use to stop the daemon. Hear needs a daemon that has
// answered, and reduces the recording to one peak.
PulseServer::PulseServer()
{
    std::filesystem::create_directories(dir_ / "run");
    std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
}

bool PulseServer::Installed()
{
    return !FindProgram("pulseaudio").empty() && !FindProgram("pactl").empty() &&
           !FindProgram("parec").empty();
}

std::string PulseServer::Address() const
{
    return "unix:" + (dir_ / "run" / "native").string();
}

bool PulseServer::Start()
{
    End();
    SpawnOptions options;
    // Its home, state and runtime folders are ours; no session bus, no X11 bell or cookie.
    options.env = {"HOME=" + dir_.string(),
                   "XDG_RUNTIME_DIR=" + RuntimeDir(),
                   "PULSE_RUNTIME_PATH=" + (dir_ / "run" / "pulse").string(),
                   "PULSE_STATE_PATH=" + (dir_ / "state").string(),
                   "DBUS_SESSION_BUS_ADDRESS=disabled:",
                   "DISPLAY"};
    options.out = ChildStream::Null();
    options.err = ChildStream::File((dir_ / "pulse.err").string());
    options.endWithParent = true;
    // With -n the default script is skipped, so the modules named here are the ones loaded.
    pid_ = Spawn(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "--disable-shm=yes", "-L", "module-null-sink sink_name=nelox", "-L", "module-suspend-on-idle", "-L",
         "module-native-protocol-unix auth-anonymous=1 socket=" + (dir_ / "run" / "native").string()},
        options);
    if (pid_ < 0) return false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
        if (RunProgram("pactl", {"--server=" + Address(), "info"}, {}, 5).status == 0) return true;
        // This wait is also the pause between two tries. An exit code means the daemon has been
        // reaped, so pid_ is cleared lest End signal a number now used by another process.
        if (WaitExit(pid_, 50) >= 0) {
            pid_ = -1;
            return false;
        }
    }
    // Out of time, pid_ stays set, so End or the next Start still stops the daemon.
    return false;
}

void PulseServer::End()
{
    if (pid_ > 0) Stop(pid_);
    pid_ = -1;
}

int PulseServer::Hear(double seconds)
{
    const std::filesystem::path file = dir_ / "heard.raw";
    SpawnOptions options;
    options.out = ChildStream::File(file.string());
    options.err = ChildStream::Null();
    options.endWithParent = true;
    const pid_t recorder = Spawn({"parec", "--server=" + Address(), "--device=nelox.monitor", "--raw",
                                  "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=50"},
                                 options);
    if (recorder < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    Stop(recorder);
    const std::string bytes = ReadFile(file);
    int peak = 0;
    // Left and right samples count alike, and an odd last byte is dropped. The low byte comes
    // first: 0x00 0x80 gives -32768, whose magnitude 32768 fits because abs works on int. An empty
    // recording gives 0, like silence.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

std::string PulseServer::Log() const
{
    return ReadFile(dir_ / "pulse.err");
}
