// The audio device behind the filter graphs: SDL audio opened and closed on the output's
// own thread, and the device's callback that hands each buffer to the feed.
#include "platform/dshow/internal/audio_output.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/internal/host_backends.h"

namespace {

using Clock = std::chrono::steady_clock;

// Background music needs no low latency: 16384 frames are 0.37 s a buffer, so the device's
// thread and the sound server wake a few times a second. A mute does not wait for the
// buffer: it closes the stream, and a closed stream drops what it held.
constexpr int kBufferFrames = 16384;
// A sound server that went away is given a moment to come back, then looked for again at
// this pace, which costs next to nothing while the game runs without one.
constexpr auto kRetryAfterLoss = std::chrono::milliseconds(300);
constexpr auto kRetryPace = std::chrono::seconds(2);

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, alsa-lib prints a screenful of configuration errors to standard
// error while SDL looks for a device; the player's terminal is no place for them (a
// failed open is an ordinary outcome: the game plays on without sound). The library stays
// loaded, so the handler outlives SDL's own loading and unloading of it.
void QuietAlsa(const std::string& driver)
{
    static bool done = false;
    if (done) return;
    done = true;
    if (!driver.empty() && driver.find("alsa") == std::string::npos) return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(SilentAlsaError);
}

// The device and its thread. The feed is guarded by feedLock, which the device's callback
// holds while it fills; the rest by keeperLock. SDL's audio calls are made on the keeper's
// thread only (SDL_AudioInit and SDL_AudioQuit directly, so SDL's subsystem counts, which
// the main thread uses, are never touched from here).
class Keeper {
public:
    ~Keeper()
    {
        {
            std::lock_guard<std::mutex> guard(keeperLock_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Start(AudioFeed* feed)
    {
        {
            std::lock_guard<std::mutex> guard(feedLock_);
            if (feed_ != feed) fresh_ = true;
            feed_ = feed;
        }
        {
            std::lock_guard<std::mutex> guard(keeperLock_);
            // A new wish for sound tries at once, without waiting out the pace of retries.
            if (!wanted_) retryAt_ = {};
            wanted_ = true;
            // The player's SDL_AUDIODRIVER wins over the chosen one. Read here, on the main
            // thread: SDL's hints are not for other threads.
            const char* player = SDL_GetHint(SDL_HINT_AUDIODRIVER);
            const char* chosen = ChosenAudioOutput().sdlDriver;
            driver_ = player && *player ? player : chosen ? chosen : "";
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    void Stop(AudioFeed* feed)
    {
        {
            std::lock_guard<std::mutex> guard(feedLock_);
            if (feed_ != feed) return;
            feed_ = nullptr;
        }
        {
            std::lock_guard<std::mutex> guard(keeperLock_);
            wanted_ = false;
        }
        wake_.notify_all();
    }

    void Settle()
    {
        std::unique_lock<std::mutex> guard(keeperLock_);
        settled_.wait(guard, [this] { return wanted_ || quit_ || !open_; });
    }

private:
    static void Callback(void* self, Uint8* stream, int bytes)
    {
        static_cast<Keeper*>(self)->Feed(reinterpret_cast<std::int16_t*>(stream), bytes);
    }

    void Feed(std::int16_t* frames, int bytes)
    {
        const int count = bytes / (kOutputChannels * static_cast<int>(sizeof(std::int16_t)));
        // A device that went away is still called at its pace, into nothing: the keeper
        // replaces it, and until then the feed is not asked (its clock goes on by itself).
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
            std::memset(frames, 0, static_cast<size_t>(bytes));
            {
                std::lock_guard<std::mutex> guard(keeperLock_);
                lost_ = true;
            }
            wake_.notify_all();
            return;
        }
        std::lock_guard<std::mutex> guard(feedLock_);
        if (!feed_) {
            std::memset(frames, 0, static_cast<size_t>(bytes));
            return;
        }
        feed_->Fill(frames, count, fresh_);
        fresh_ = false;
    }

    void Run()
    {
        std::unique_lock<std::mutex> guard(keeperLock_);
        for (;;) {
            if (quit_) break;
            if (lost_) {
                guard.unlock();
                Close();
                QuitDriver();  // the server that held it is gone, and the driver's link with it
                guard.lock();
                lost_ = false;
                retryAt_ = Clock::now() + kRetryAfterLoss;
                continue;
            }
            if (wanted_ && !device_ && Clock::now() >= retryAt_) {
                const std::string driver = driver_;
                guard.unlock();
                const bool opened = Open(driver);
                guard.lock();
                if (!opened) retryAt_ = Clock::now() + kRetryPace;
                continue;
            }
            if (!wanted_ && device_) {
                guard.unlock();
                Close();
                guard.lock();
                continue;
            }
            if (wanted_ && !device_)
                wake_.wait_until(guard, retryAt_);
            else
                wake_.wait(guard);
        }
        guard.unlock();
        Close();
        QuitDriver();
        // SDL keeps its error text per thread; a thread SDL did not make must free it itself.
        SDL_TLSCleanup();
    }

    // Keeper's thread only, like Close and QuitDriver.
    bool Open(const std::string& driver)
    {
        if (driverUp_ && driver != upDriver_) QuitDriver();
        // A driver that is up may hold a link to a server that has since gone: one more try
        // on a new driver tells a lost server from a missing one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!driverUp_) {
                QuietAlsa(driver);
                if (SDL_AudioInit(driver.empty() ? nullptr : driver.c_str()) != 0) return false;
                driverUp_ = true;
                upDriver_ = driver;
            }
            SDL_AudioSpec want{};
            want.freq = kOutputRate;
            want.format = AUDIO_S16SYS;
            want.channels = kOutputChannels;
            want.samples = kBufferFrames;
            want.callback = Callback;
            want.userdata = this;
            {
                std::lock_guard<std::mutex> guard(feedLock_);
                fresh_ = true;
            }
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            if (device_) {
                SetOpen(true);
                SDL_PauseAudioDevice(device_, 0);
                return true;
            }
            QuitDriver();
        }
        return false;
    }

    void Close()
    {
        if (!device_) return;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SetOpen(false);
    }

    void SetOpen(bool open)
    {
        {
            std::lock_guard<std::mutex> guard(keeperLock_);
            open_ = open;
        }
        settled_.notify_all();
    }

    void QuitDriver()
    {
        if (!driverUp_) return;
        SDL_AudioQuit();
        driverUp_ = false;
    }

    std::mutex feedLock_;
    AudioFeed* feed_ = nullptr;  // under feedLock_
    bool fresh_ = false;         // under feedLock_

    std::mutex keeperLock_;
    std::condition_variable wake_;
    bool wanted_ = false;  // under keeperLock_, like lost_, quit_ and retryAt_
    bool lost_ = false;
    bool quit_ = false;
    bool open_ = false;  // a device is open
    std::condition_variable settled_;
    Clock::time_point retryAt_{};
    std::string driver_;  // under keeperLock_: the driver the main thread last asked for

    std::thread thread_;
    SDL_AudioDeviceID device_ = 0;  // written by the keeper's thread with no callback running
    bool driverUp_ = false;
    std::string upDriver_;  // keeper's thread only: the driver that is up
};

Keeper& TheKeeper()
{
    static Keeper keeper;
    return keeper;
}

}  // namespace

const AudioOutputForm& ChosenAudioOutput()
{
    // Music still plays in a headless run, into SDL's null device, so it behaves like a
    // real one.
    static constexpr AudioOutputForm kForms[] = {
        {true, nullptr},   // AudioOutput::Device
        {true, "dummy"},   // AudioOutput::NullDevice
        {false, nullptr},  // AudioOutput::Silent
    };
    static_assert(std::size(kForms) == static_cast<std::size_t>(AudioOutput::Count));
    return kForms[static_cast<int>(Backends().audio)];
}

void StartFeed(AudioFeed* feed)
{
    TheKeeper().Start(feed);
}

void StopFeed(AudioFeed* feed)
{
    TheKeeper().Stop(feed);
}

void WaitForIdleOutput()
{
    TheKeeper().Settle();
}

int VolumeLevelFor(long hundredthsDb)
{
    if (hundredthsDb <= -10000) return 0;
    if (hundredthsDb >= 0) return 128;
    return static_cast<int>(std::lround(128 * std::pow(10.0, hundredthsDb / 2000.0)));
}
