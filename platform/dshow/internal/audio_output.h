// Internal to platform/dshow: the one audio device every filter graph plays through, on
// the output the host chose (host_backends.h). The device is opened and closed on a thread
// of the output's own, so neither the first frame nor a key press waits for a sound server;
// it is open only while a feed wants it, so a silent game leaves the server at rest. When
// the device goes away (the sound server restarts, the card is unplugged) it is closed and
// opened again, every couple of seconds, until one is there; a feed learns of each new
// device at its first fill and goes on from wherever it stands then.
#pragma once

#include <cstdint>

constexpr int kOutputRate = 44100;  // what the generated tune is encoded at
constexpr int kOutputChannels = 2;

// What the chosen output means here.
struct AudioOutputForm {
    bool graphs;            // false: the filter graph class is not registered; the game runs silent
    const char* sdlDriver;  // the SDL audio driver asked for, unless the player named one; null: SDL's own
};
const AudioOutputForm& ChosenAudioOutput();

// Where the device takes its samples from, on the device's thread.
class AudioFeed {
public:
    // Fills count frames of 16-bit stereo at kOutputRate. freshDevice: the first fill
    // since this device opened (or since this feed took it over).
    virtual void Fill(std::int16_t* frames, int count, bool freshDevice) = 0;

protected:
    ~AudioFeed() = default;
};

// The device plays feed from now on, replacing any other feed; it opens as soon as it can.
// Main thread only, like StopFeed.
void StartFeed(AudioFeed* feed);
// After this returns feed is never called again; if it was the device's feed, the device
// closes soon after.
void StopFeed(AudioFeed* feed);

// Returns once the device is closed, unless a feed wants it: for tests, which give each
// device a file of its own and must not find the last test's device still open.
void WaitForIdleOutput();

// Device level (0..128) for hundredths of a decibel: 0 is 128, -10000 exactly 0.
int VolumeLevelFor(long hundredthsDb);
