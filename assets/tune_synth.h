// The background tune, synthesised: a calm sixteen-bar piece (bell melody, soft pad,
// bass and a light arpeggio, with a little echo) that fades to silence at both ends, so
// the game's endless repeat joins end to start without a click, whatever gap the decoder
// or the rewind leaves between them.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kTuneSampleRate = 44100;

struct StereoPcm {
    std::vector<int16_t> samples;  // interleaved left, right
    int Frames() const { return static_cast<int>(samples.size() / 2); }
};

// Peak level the mix is scaled to, as a fraction of full scale: room for the MP3 coder's overshoot.
inline constexpr float kTunePeak = 0.5f;
// Length of the fades at the start and the end of the tune, in seconds.
inline constexpr float kTuneFadeIn = 0.05f;
inline constexpr float kTuneFadeOut = 2.5f;

StereoPcm SynthesiseTune();
