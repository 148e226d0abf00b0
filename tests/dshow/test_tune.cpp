// The MP3 test tone, encoded with LAME.
#include "tests/dshow/test_tune.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace dshow_test {

namespace {

constexpr int kRate = 44100;
constexpr double kHertz = 440.0;

// Declared ahead because both writers below call it; the unnamed namespace reopened further down
// is the same one, so the definition there matches.
bool WritePcmMp3(const std::filesystem::path& path, const std::vector<short>& pcm);

}  // namespace

bool WriteToneMp3(const std::filesystem::path& path, double seconds, int amplitude)
{
    // A fraction of a frame is cut off: 0.4 s gives 17640 frames.
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<short> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        pcm[static_cast<size_t>(i)] =
            static_cast<short>(amplitude * std::sin(2.0 * M_PI * kHertz * i / kRate));
    return WritePcmMp3(path, pcm);
}

bool WriteStepsMp3(const std::filesystem::path& path, std::initializer_list<int> amplitudes)
{
    std::vector<short> pcm;
    // Each amplitude lasts one second, so {4000, 4000, 16000, 16000} turns loud at 2 s. Restarting
    // i at 0 makes no jump in the wave, since 440 Hz completes whole cycles in a second.
    for (int amplitude : amplitudes)
        for (int i = 0; i < kRate; ++i)
            pcm.push_back(static_cast<short>(amplitude * std::sin(2.0 * M_PI * kHertz * i / kRate)));
    return WritePcmMp3(path, pcm);
}

namespace {

bool WritePcmMp3(const std::filesystem::path& path, const std::vector<short>& pcm)
{
    const int frames = static_cast<int>(pcm.size());

    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    bool ok = lame_init_params(lame) >= 0;
    // LAME's worst case for encoding is 1.25 bytes a sample plus 7200; the second 7200 leaves room
    // for the flush. Two seconds, 88200 frames, get 110250 + 14400 = 124650 bytes.
    std::vector<unsigned char> mp3(static_cast<size_t>(frames) * 5 / 4 + 7200 + 7200);
    int written = 0;
    if (ok) {
        written = lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, mp3.data(),
                                     static_cast<int>(mp3.size()));
        ok = written >= 0;
    }
    if (ok) {
        // The encoder holds back samples until it can fill a frame; without the flush the end of
        // the tune would be missing.
        const int tail =
            lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
        ok = tail >= 0;
        if (ok) written += tail;
    }
    if (ok) {
        // The LAME tag frame at the start tells the decoder the exact length (gapless).
        const size_t tagSize = lame_get_lametag_frame(lame, nullptr, 0);
        std::vector<unsigned char> tag(tagSize);
        if (tagSize) lame_get_lametag_frame(lame, tag.data(), tag.size());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(mp3.data()), written);
        if (tagSize) {
            // Overwrites the placeholder frame that LAME put at the start of the stream, so the
            // audio after it stays in place.
            out.seekp(0);
            out.write(reinterpret_cast<const char*>(tag.data()), static_cast<std::streamsize>(tag.size()));
        }
        ok = static_cast<bool>(out);
    }
    // Reached after failures too, so the encoder is freed on every path once lame_init has
    // succeeded.
    lame_close(lame);
    return ok;
}

}  // namespace

}  // namespace dshow_test
