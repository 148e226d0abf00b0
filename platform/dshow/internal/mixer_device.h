// Internal to platform/dshow: the one audio device and mixer that every filter graph plays
// through, opened for the first graph and closed after the last one is gone, on the output
// the host chose (host_backends.h). SDL_mixer has a single music channel, so at most one
// graph's track sounds at a time. Main thread only, but for the hook named below.
#pragma once

// What the chosen output means here.
struct AudioOutputForm {
    bool graphs;            // false: the filter graph class is not registered; the game runs silent
    const char* sdlDriver;  // the SDL audio driver asked for, unless the player named one; null: SDL's own
};
const AudioOutputForm& ChosenAudioOutput();

// Opens SDL audio and the mixer on the chosen output's driver if no graph holds them yet;
// false (nothing held) when the host has no usable audio device. onTrackFinished runs on
// the mixer's thread whenever a track stops, by reaching its end or by being halted.
bool AcquireMixer(void (*onTrackFinished)());
// Drops one hold; the last closes the mixer and the audio subsystem.
void ReleaseMixer();
// Mixer volume (0..128) for hundredths of a decibel: 0 is 128, -10000 exactly 0.
int MixerVolumeFor(long hundredthsDb);
