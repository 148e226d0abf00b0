// SDL audio and SDL_mixer setup for the filter graphs, with the hold count that keeps the
// device open while any graph exists.
#include "platform/dshow/mixer_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Only the game's thread creates and frees graphs, so the count needs no lock.
int holds = 0;

// 44.1 kHz 16-bit stereo: what the generated tune is encoded at, and a format every SDL
// audio driver accepts. The mixer's decoders (mpg123 for MP3) resample and convert
// whatever a file holds to this.
constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
// The mixer's thread wakes once per buffer: 4096 frames are 93 ms, under 11 wake-ups a
// second, and a change of volume (the mute) is heard within that, a tenth of a second.
constexpr int kChunkFrames = 4096;

// After a failed open SDL's audio driver still runs, and quitting ALSA's waits for its
// device watcher, which sleeps a tenth of a second at a time. A game without a sound
// card would wait that long before its first frame: the driver is quit on a thread of its
// own instead, and SDL's count of the subsystem is given back on ours once that is done,
// before the device is wanted again or at exit.
class DriverTeardown {
public:
    ~DriverTeardown() { Finish(); }
    void Start()
    {
        thread_ = std::thread([] { SDL_AudioQuit(); });
    }
    void Finish()
    {
        if (!thread_.joinable()) return;
        thread_.join();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the driver is gone: this only counts down
    }

private:
    std::thread thread_;
};

DriverTeardown& Teardown()
{
    static DriverTeardown teardown;
    return teardown;
}

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, alsa-lib prints a screenful of configuration errors to standard
// error while SDL looks for a device; the player's terminal is no place for them (a
// failed open is an ordinary outcome: the game runs silent). The library stays loaded,
// so the handler outlives SDL's own loading and unloading of it.
void QuietAlsa()
{
    static bool done = false;
    if (done) return;
    done = true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver && std::strstr(driver, "alsa") == nullptr) return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(SilentAlsaError);
}

}  // namespace

bool AcquireMixer(void (*onTrackFinished)())
{
    if (holds > 0) {
        ++holds;
        return true;
    }
    Teardown().Finish();
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // MP3 support is loaded now rather than at the first load; a mixer without it still
    // plays the other formats, so its absence is no reason to go silent.
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, kFormat, kChannels, kChunkFrames) != 0) {
        Mix_Quit();
        Teardown().Start();
        return false;
    }
    Mix_HookMusicFinished(onTrackFinished);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    holds = 1;
    return true;
}

void ReleaseMixer()
{
    if (holds == 0) return;
    if (--holds > 0) return;
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerVolumeFor(long hundredthsDb)
{
    if (hundredthsDb <= -10000) return 0;
    if (hundredthsDb >= 0) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::pow(10.0, hundredthsDb / 2000.0)));
}
