// Note list and the little synthesiser that renders it.
#include "assets/tune_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Renders a sixteen-bar piece to interleaved 16-bit stereo. Score turns the constant tables into a
// flat list of notes timed in beats, and SynthesiseTune converts each to seconds, adds its
// VoiceSample output into two float buffers and then works on the whole mix. The steps after
// mixing depend on their order: echo, fades, then peak measurement, so that the fades also cover
// the echo and the scaling sees the finished signal.
constexpr float kBeatsPerMinute = 84;
constexpr int kBars = 16;
constexpr float kSecondsPerBeat = 60.0f / kBeatsPerMinute;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

enum Voice { kBell, kPad, kBass, kPluck };

// Start and length are in beats; SynthesiseTune turns them into seconds. Level is the gain before
// panning and the final scaling, so only the ratios between notes matter.
struct Note {
    float beat, length;
    int midi;
    Voice voice;
    float level;
};

// Equal temperament around note 69 at 440 Hz: 12 semitones double the frequency, so 81 gives 880
// Hz and 60 about 261.6 Hz.
float Frequency(int midi)
{
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// MIDI numbers of the chord tones per bar: a I-vi-IV-V song form in C major.
constexpr int kChords[kBars][3] = {
    {60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67},  // C Am F G
    {60, 64, 67}, {57, 60, 64}, {57, 62, 65}, {59, 62, 67},  // C Am Dm G
    {57, 60, 65}, {59, 62, 67}, {59, 64, 67}, {57, 60, 64},  // F G Em Am
    {57, 60, 65}, {59, 62, 67}, {60, 64, 67}, {60, 64, 67},  // F G C C
};
// One bass note per bar, in step with the rows of kChords.
constexpr int kRoots[kBars] = {48, 45, 41, 43, 48, 45, 38, 43, 41, 43, 40, 45, 41, 43, 48, 48};

struct MelodyNote {
    float length;
    int midi;  // 0 is a rest
};
// Lengths are in beats and each bar must add up to 4. Starts are found by summing, so one wrong
// length would shift the rest of the melody against the chords.
constexpr MelodyNote kMelody[] = {
    {1, 67},    {1, 72},    {1, 76}, {1, 79},  // 1
    {2, 81},    {1, 79},    {1, 76},           // 2
    {1.5f, 77}, {0.5f, 76}, {1, 74}, {1, 72},  // 3
    {3, 74},    {1, 0},                        // 4
    {1, 67},    {1, 72},    {1, 76}, {1, 79},  // 5
    {2, 84},    {1, 83},    {1, 81},           // 6
    {1.5f, 81}, {0.5f, 79}, {1, 77}, {1, 74},  // 7
    {3, 79},    {1, 0},                        // 8
    {1, 81},    {1, 79},    {1, 77}, {1, 81},  // 9
    {1.5f, 83}, {0.5f, 81}, {2, 79},           // 10
    {1, 79},    {1, 76},    {1, 71}, {1, 76},  // 11
    {3, 72},    {1, 0},                        // 12
    {1, 77},    {1, 81},    {1, 84}, {1, 81},  // 13
    {1, 79},    {1, 77},    {1, 74}, {1, 71},  // 14
    {2, 72},    {1, 76},    {1, 74},           // 15
    {4, 72},                                   // 16
};

std::vector<Note> Score()
{
    std::vector<Note> notes;
    float beat = 0;
    for (const MelodyNote& m : kMelody) {
        // A rest adds no note but still moves the beat on below.
        if (m.midi) notes.push_back({beat, m.length, m.midi, kBell, 0.34f});
        beat += m.length;
    }
    for (int bar = 0; bar < kBars; ++bar) {
        float start = bar * 4.0f;
        for (int tone : kChords[bar]) notes.push_back({start, 4, tone, kPad, 0.085f});
        notes.push_back({start, 2, kRoots[bar], kBass, 0.30f});
        // The second bass note stops at beat 3.5 to make room for the short fifth (root + 7) that
        // leads into the next bar. The last bar has no next one, so its note rings the full 2
        // beats.
        notes.push_back({start + 2, bar == kBars - 1 ? 2.0f : 1.5f, kRoots[bar], kBass, 0.24f});
        if (bar < kBars - 1) notes.push_back({start + 3.5f, 0.5f, kRoots[bar] + 7, kBass, 0.16f});
        // From the second verse on, a soft arpeggio an octave up fills the bar.
        if (bar >= 4 && bar < kBars - 1) {
            static constexpr int kPattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int step = 0; step < 8; ++step)
                notes.push_back(
                    {start + step * 0.5f, 0.5f, kChords[bar][kPattern[step]] + 12, kPluck, 0.075f});
        }
    }
    return notes;
}

// Negative is left, positive right. Pad tones spread by their remainder modulo 3: 60 gives -0.35,
// 64 gives 0 and 65 gives 0.35.
float Pan(Voice voice, int midi)
{
    switch (voice) {
        case kBell:
            return 0.0f;
        case kPad:
            return (midi % 3 - 1) * 0.35f;
        case kBass:
            return 0.0f;
        case kPluck:
            return 0.45f * ((midi % 2) ? 1 : -1);
    }
    return 0;
}

// One voice's sample at time t seconds after its start, for a note held for length seconds.
float VoiceSample(Voice voice, float f, float t, float length)
{
    // These release times must match the tails in SynthesiseTune; a shorter tail there would cut
    // the note off before its gate reaches zero, with a click.
    float release = voice == kPad ? 0.8f : voice == kBell ? 0.35f : 0.12f;
    float gate = t < length ? 1.0f : std::max(0.0f, 1.0f - (t - length) / release);
    gate = gate * gate;
    switch (voice) {
        case kBell: {
            float attack = std::min(1.0f, t / 0.006f);
            float decay = std::exp(-t / 0.9f);
            // Modulation depth falls from 1.35 at the strike towards 0.15, so the tone starts
            // bright and mellows.
            float index = 1.2f * std::exp(-t / 0.25f) + 0.15f;
            float mod = std::sin(kTwoPi * f * 2 * t) * index;
            return attack * decay * gate *
                   (std::sin(kTwoPi * f * t + mod) + 0.2f * std::sin(kTwoPi * f * 3.01f * t) * decay);
        }
        case kPad: {
            float attack = std::min(1.0f, t / 0.5f);
            float s = 0;
            // Two slightly detuned copies beat slowly against each other: at 440 Hz they lie about
            // 1.8 Hz apart.
            for (float detune : {-0.0019f, 0.0021f}) {
                float g = f * (1 + detune);
                s += std::sin(kTwoPi * g * t) + 0.35f * std::sin(kTwoPi * 2 * g * t) +
                     0.12f * std::sin(kTwoPi * 3 * g * t);
            }
            return attack * gate * s * 0.5f;
        }
        case kBass: {
            float attack = std::min(1.0f, t / 0.012f);
            // Settles at 0.65 instead of dying away, so a held bass note sustains.
            float body = 0.65f + 0.35f * std::exp(-t / 0.3f);
            return attack * body * gate * (std::sin(kTwoPi * f * t) + 0.25f * std::sin(kTwoPi * 2 * f * t));
        }
        case kPluck: {
            float attack = std::min(1.0f, t / 0.004f);
            float decay = std::exp(-t / 0.28f);
            return attack * decay * gate * (std::sin(kTwoPi * f * t) + 0.11f * std::sin(kTwoPi * 3 * f * t));
        }
    }
    return 0;
}

}  // namespace

StereoPcm SynthesiseTune()
{
    // 64 beats at 84 per minute last about 45.7 s, which is 2,016,000 frames.
    const int frames = static_cast<int>(std::lround(kBars * 4 * kSecondsPerBeat * kTuneSampleRate));
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    for (const Note& note : Score()) {
        float f = Frequency(note.midi);
        float length = note.length * kSecondsPerBeat;
        float tail = note.voice == kPad ? 0.8f : note.voice == kBell ? 0.35f : 0.12f;
        int first = static_cast<int>(note.beat * kSecondsPerBeat * kTuneSampleRate);
        int count = static_cast<int>((length + tail) * kTuneSampleRate);
        float pan = Pan(note.voice, note.midi);
        // Equal-power panning: the squares of both gains add up to level squared, so loudness does
        // not change with position.
        float gl = note.level * std::sqrt(0.5f * (1 - pan)), gr = note.level * std::sqrt(0.5f * (1 + pan));
        // Tails running past the end of the tune are dropped; the closing fade hides the cut.
        for (int i = 0; i < count && first + i < frames; ++i) {
            float s = VoiceSample(note.voice, f, static_cast<float>(i) / kTuneSampleRate, length);
            left[first + i] += s * gl;
            right[first + i] += s * gr;
        }
    }
    // A soft cross-feeding echo gives the dry voices some room.
    const int delay = static_cast<int>(kSecondsPerBeat * 0.75f * kTuneSampleRate);
    // Must run upwards: the delayed samples already hold their own echo, so repeats bounce between
    // the sides at 0.28, then about 0.08 of the level.
    for (int i = delay; i < frames; ++i) {
        left[i] += 0.28f * right[i - delay];
        right[i] += 0.28f * left[i - delay];
    }
    // Fades to silence at both ends keep the join of the endless repeat quiet.
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kTuneSampleRate,
              rest = static_cast<float>(frames - 1 - i) / kTuneSampleRate;
        float g = 1;
        // Raised cosine: 0 on the first frame, 0.5 halfway, 1 at the end of the fade, with no
        // corner at either end.
        if (t < kTuneFadeIn) g *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t / kTuneFadeIn);
        if (rest < kTuneFadeOut) g *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * rest / kTuneFadeOut);
        left[i] *= g;
        right[i] *= g;
    }
    // The small floor keeps the division below defined even for a silent mix.
    float peak = 1e-6f;
    for (int i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    // One gain for both channels preserves the stereo balance. The loudest sample lands near
    // 16384, and kTunePeak must not exceed 1 or the int16_t conversion would overflow.
    float gain = kTunePeak / peak;
    StereoPcm pcm;
    pcm.samples.resize(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        pcm.samples[2 * i] = static_cast<int16_t>(std::lround(left[i] * gain * 32767));
        pcm.samples[2 * i + 1] = static_cast<int16_t>(std::lround(right[i] * gain * 32767));
    }
    return pcm;
}
