// The background tune: its length, headroom and quiet ends as synthesised, and the MP3 in
// the media directory as the game's mixer decodes it (dummy audio driver, no device needed).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/tune_synth.h"
#include "tests/assets/media_dir.h"

namespace {

int Peak(const int16_t* s, size_t n)
{
    int peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

double Rms(const int16_t* s, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0;
}

TEST(Tune, LengthHeadroomAndQuietJoin)
{
    StereoPcm pcm = SynthesiseTune();
    double seconds = static_cast<double>(pcm.Frames()) / kTuneSampleRate;
    EXPECT_GE(seconds, 30);
    EXPECT_LE(seconds, 90);
    EXPECT_LE(Peak(pcm.samples.data(), pcm.samples.size()), static_cast<int>(kTunePeak * 32767) + 1);
    // The join of the repeat: the last and first 5 ms are close to silence, while the
    // body of the tune is clearly audible.
    const size_t edge = kTuneSampleRate / 200 * 2;
    EXPECT_LT(Peak(pcm.samples.data(), edge), 200);
    EXPECT_LT(Peak(pcm.samples.data() + pcm.samples.size() - edge, edge), 40);
    EXPECT_GT(Rms(pcm.samples.data() + pcm.samples.size() / 2, kTuneSampleRate), 1500);
}

TEST(Tune, TheMixerDecodesTheMp3)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kTuneSampleRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    std::string path = MediaFile(kMusicFile);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    EXPECT_NE(music, nullptr) << Mix_GetError();
    if (music) Mix_FreeMusic(music);

    // Decoded in full: as long as the synthesised tune (the coder's delay and padding are
    // dropped or at most a few frames), not clipped, and quiet where it joins itself.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const int16_t* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    size_t n = chunk->alen / 2;
    size_t expected = SynthesiseTune().samples.size();
    EXPECT_NEAR(static_cast<double>(n), static_cast<double>(expected), 2 * 1152 * 2 + 4000.0);
    EXPECT_LT(Peak(s, n), 30000);
    const size_t start = kTuneSampleRate / 500 * 2, end = kTuneSampleRate / 100 * 2;
    EXPECT_LT(Peak(s, start), 400);
    EXPECT_LT(Peak(s + n - end, end), 400);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace
