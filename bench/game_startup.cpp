// Start-up time and memory, in a real window on a virtual X display (our own Xvfb, its
// screen mapped from a file so that what is painted can be seen at once): exec to the
// window mapped, and exec to the first frame painted in it, for the game with an audio
// device (SDL's dummy driver), the game without one (the host's real drivers probing and
// failing), and, as the reference, a bare SDL2 + OpenGL window that paints on its first
// event (this program run with --bare-window). Private anonymous memory a second after
// the first paint beside it. Then exec to the first presented frame headless, by the time
// of a dump written at the end of frame 1. Median and worst of the runs.
#include <SDL.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& env, int fd3 = -1,
            bool quiet = true)
{
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& extra : env)
            replaced =
                replaced || extra.substr(0, extra.find('=') + 1) == entry.substr(0, entry.find('=') + 1);
        if (!replaced) envText.push_back(entry);
    }
    for (const std::string& extra : env)
        if (extra.back() != '=') envText.push_back(extra);  // "NAME=" drops NAME
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

long AnonymousKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string name; in >> name;) {
        if (name == "Anonymous:") {
            long kb = -1;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

// The X server's screen as Xvfb keeps it, in an XWD file it maps: pixels read from here
// are on screen now, without a round trip to the server.
class ScreenFile {
public:
    bool Open(const std::filesystem::path& path)
    {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return false;
        struct stat info {};
        fstat(fd, &info);
        size_ = static_cast<size_t>(info.st_size);
        data_ = static_cast<const unsigned char*>(mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0));
        close(fd);
        if (data_ == MAP_FAILED) data_ = nullptr;
        if (!data_ || size_ < 100) return false;
        header_ = Be32(0);
        bitsPerPixel_ = Be32(44);
        bytesPerLine_ = Be32(48);
        colours_ = Be32(76);
        return bitsPerPixel_ == 32;
    }
    ~ScreenFile()
    {
        if (data_) munmap(const_cast<unsigned char*>(data_), size_);
    }
    // Not black: something was painted there.
    bool Painted(int x, int y) const
    {
        const size_t at = header_ + colours_ * 12 + size_t(y) * bytesPerLine_ + size_t(x) * 4;
        if (at + 4 > size_) return false;
        return data_[at] > 8 || data_[at + 1] > 8 || data_[at + 2] > 8;
    }

private:
    uint32_t Be32(size_t at) const
    {
        return (uint32_t(data_[at]) << 24) | (uint32_t(data_[at + 1]) << 16) |
               (uint32_t(data_[at + 2]) << 8) | data_[at + 3];
    }
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    uint32_t header_ = 0, bitsPerPixel_ = 0, bytesPerLine_ = 0, colours_ = 0;
};

struct Start {
    double mapMs = -1, paintMs = -1;
    long anonymousKb = -1;
};

// One start of args in a window: waits for the top-level window to map (the X server
// tells), then for its client area to show anything but the black root (the screen file).
Start StartInWindow(Display* x, const ScreenFile& screen, const std::vector<std::string>& args,
                    const std::vector<std::string>& env)
{
    Start start;
    XSync(x, True);  // what earlier runs left in the queue is not this run's
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = Spawn(args, env);
    if (pid < 0) return start;
    const Clock::time_point limit = t0 + std::chrono::seconds(10);
    Window window = 0;
    while (!window && Clock::now() < limit) {
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(x)) {
                start.mapMs = Ms(Clock::now() - t0);
                window = event.xmap.window;
            }
        }
        if (!window) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    XWindowAttributes at{};
    if (window && XGetWindowAttributes(x, window, &at)) {
        while (Clock::now() < limit) {
            bool painted = false;
            for (int i = 1; i < 4 && !painted; ++i)
                for (int j = 1; j < 4 && !painted; ++j)
                    painted = screen.Painted(at.x + at.width * i / 4, at.y + at.height * j / 4);
            if (painted) {
                start.paintMs = Ms(Clock::now() - t0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        start.anonymousKb = AnonymousKb(pid);
    }
    Stop(pid);
    return start;
}

struct Figures {
    std::vector<double> map, paint, anonymousMb;
};

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Worst(const std::vector<double>& v)
{
    return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

// The reference: a bare SDL2 + OpenGL window like the game's, which paints on its first event.
int BareWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 894, 567,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    using ClearColor = void (*)(float, float, float, float);
    using ClearBits = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearBits>(SDL_GL_GetProcAddress("glClear"));
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT) break;
        clearColor(0.1f, 0.2f, 0.4f, 1.0f);
        clear(0x4000);  // GL_COLOR_BUFFER_BIT
        SDL_GL_SwapWindow(window);
    }
    return 0;
}

// Exec to the first presented frame, headless: the dump of frame 1 is written right after it.
void Headless()
{
    const std::string binary = std::string(NELOX_BINARY_DIR) + "/nelox";
    const std::string script = "/tmp/nelox-bench-startup-" + std::to_string(getpid()) + ".txt";
    const std::string dump = script + ".json";
    std::ofstream(script) << "1 dump " << dump << "\n";
    std::vector<double> firstFrame;
    for (int run = 0; run < kRuns; ++run) {
        std::remove(dump.c_str());
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        const pid_t pid = Spawn({binary, "--headless", "--script", script}, {});
        int status = 0;
        waitpid(pid, &status, 0);
        struct stat info {};
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || stat(dump.c_str(), &info) != 0) {
            std::fprintf(stderr, "the headless game failed (status %d)\n", status);
            break;
        }
        firstFrame.push_back((info.st_mtim.tv_sec - wall.tv_sec) * 1e3 +
                             (info.st_mtim.tv_nsec - wall.tv_nsec) / 1e6);
    }
    std::remove(script.c_str());
    std::remove(dump.c_str());
    std::printf("%-34s %8s %8s %8.1f %8.1f\n", "game headless (first presented)", "", "", Median(firstFrame),
                Worst(firstFrame));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow();

    const std::filesystem::path dir = "/tmp/nelox-bench-startup-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t xvfb = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-fbdir",
                              dir.string(), "-br", "-nolisten", "tcp", "-noreset"},
                             {}, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    const std::string display = ":" + number;
    Display* x = number.empty() ? nullptr : XOpenDisplay(display.c_str());
    ScreenFile screen;
    if (xvfb < 0 || !x || !screen.Open(dir / "Xvfb_screen0")) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);

    struct Subject {
        const char* what;
        std::vector<std::string> args, env;
        Figures figures;
    } subjects[] = {
        {"bare SDL2 + OpenGL window", {argv[0], "--bare-window"}, {"DISPLAY=" + display}, {}},
        {"game, audio device",
         {std::string(NELOX_BINARY_DIR) + "/nelox"},
         {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"},
         {}},
        {"game, no audio device",
         {std::string(NELOX_BINARY_DIR) + "/nelox"},
         {"DISPLAY=" + display, "SDL_AUDIODRIVER="},
         {}},
    };
    // Taking turns spreads the machine's ups and downs over all three alike.
    for (int run = 0; run < kRuns; ++run)
        for (Subject& s : subjects) {
            const Start start = StartInWindow(x, screen, s.args, s.env);
            if (start.paintMs < 0) {
                std::fprintf(stderr, "%s: no painted window\n", s.what);
                continue;
            }
            s.figures.map.push_back(start.mapMs);
            s.figures.paint.push_back(start.paintMs);
            s.figures.anonymousMb.push_back(start.anonymousKb / 1024.0);
        }
    XCloseDisplay(x);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    std::filesystem::remove_all(dir);

    std::printf(
        "exec to window mapped and to first frame painted, ms; private anonymous memory, MB (%d runs)\n",
        kRuns);
    std::printf("%-34s %8s %8s %8s %8s %10s\n", "", "map", "worst", "paint", "worst", "anon");
    for (const Subject& s : subjects)
        std::printf("%-34s %8.1f %8.1f %8.1f %8.1f %10.1f\n", s.what, Median(s.figures.map),
                    Worst(s.figures.map), Median(s.figures.paint), Worst(s.figures.paint),
                    Median(s.figures.anonymousMb));
    Headless();
    return 0;
}
