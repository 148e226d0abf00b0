// The game's music operations on the real filter graph, heard through the disk audio
// driver: start-up, the mute toggle, the endless loop through WM_GRAPHNOTIFY, the release,
// and a run without audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "game/sudoku_game.h"
#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/win_script.h"
#include "tests/dshow/disk_audio.h"
#include "tests/dshow/test_tune.h"
#include "tests/support/test_scratch.h"

using namespace dshow_test;

namespace {

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedHost_ = ChosenHost();
        ChooseHost({.scripted = true});  // message boxes answer at once and are logged
        ResetScriptSeams();
        audio_ = std::make_unique<DiskAudio>("game-" + CurrentTestName());
        dir_ = audio_->dir();
        // The thread holds COM already, as another user of it would: the game's own
        // initialisation must come and go without disturbing that.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        dialog_.m_hWnd = reinterpret_cast<HWND>(0x6d7573);
        game_ = std::make_unique<CSudokuGame>();
        game_->window = &dialog_;
        UseMediaBelow(dir_);
    }

    void TearDown() override
    {
        game_->ReleaseMusic();
        while (TakeNotification()) {
        }
        game_.reset();
        CoUninitialize();
        dialog_.m_hWnd = nullptr;
        ResetScriptSeams();
        ChooseHost(savedHost_);
    }

    void UseMediaBelow(const std::filesystem::path& exeDir)
    {
        game_->exeDir = (exeDir.string() + "/").c_str();
        std::filesystem::create_directories(exeDir / "medien" / "MP3");
    }
    void WriteTune(const std::filesystem::path& exeDir, double seconds)
    {
        ASSERT_TRUE(WriteToneMp3(exeDir / "medien" / "MP3" / "test.mp3", seconds));
    }

    // What StartUp does for the music.
    void Start()
    {
        game_->StartMusic();
        game_->RestartMusic();
    }

    double Position()
    {
        LONGLONG position = -1;
        if (!game_->mediaSeeking || FAILED(game_->mediaSeeking->GetCurrentPosition(&position))) return -1.0;
        return static_cast<double>(position) / 1e7;
    }

    int RecentPeak(double seconds)
    {
        const long now = audio_->Frames();
        return audio_->Peak(now - static_cast<long>(seconds * kRate), now);
    }

    // The dialog's notification handler, as the message pump reaches it.
    bool TakeNotification()
    {
        MSG msg{};
        if (!PeekMessageA(&msg, dialog_.m_hWnd, WM_GRAPHNOTIFY, WM_GRAPHNOTIFY, PM_REMOVE)) return false;
        game_->OnGraphNotify();
        return true;
    }

    bool NotificationArrives(double seconds)
    {
        MSG msg{};
        const auto limit =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!PeekMessageA(&msg, dialog_.m_hWnd, WM_GRAPHNOTIFY, WM_GRAPHNOTIFY, PM_NOREMOVE)) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // COM on this thread is back where it was before the game: held once, by the test.
    static bool ComBalanced()
    {
        const bool held = CoInitialize(nullptr) == S_FALSE;
        CoUninitialize();
        CoUninitialize();
        const bool once = CoInitialize(nullptr) == S_OK;
        return held && once;
    }

    std::filesystem::path dir_;
    std::unique_ptr<DiskAudio> audio_;
    CWnd dialog_;
    std::unique_ptr<CSudokuGame> game_;
    HostOptions savedHost_;
};

constexpr double kFrame = 1.0 / 60;  // the game's frame

TEST_F(MusicTest, StartUpPlaysTheTuneAtFullVolume)
{
    WriteTune(dir_, 2.0);
    Start();
    EXPECT_NE(game_->graphBuilder, nullptr);
    EXPECT_NE(game_->mediaControl, nullptr);
    EXPECT_NE(game_->mediaEvent, nullptr);
    EXPECT_NE(game_->mediaSeeking, nullptr);
    EXPECT_TRUE(MessageBoxLog().empty());  // the media time format is supported
    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.2));
    EXPECT_GT(RecentPeak(0.2), 10000);
    EXPECT_FALSE(game_->musicMuted);
}

// Muted, nothing is decoded and the device is closed, so the sound server rests; unmuted,
// the tune goes on where a tune played at silence would be, which is what the player hears.
TEST_F(MusicTest, MuteRestsTheDeviceAndUnmuteGoesOnWhereSilentPlaybackWouldBe)
{
    ASSERT_TRUE(WriteStepsMp3(dir_ / "medien" / "MP3" / "test.mp3", {4000, 4000, 16000, 16000}));
    Start();
    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.2));

    game_->ToggleMusic();
    EXPECT_TRUE(game_->musicMuted);
    const auto mutedAt = std::chrono::steady_clock::now();
    const double mutedPosition = Position();
    EXPECT_TRUE(audio_->StaysClosed());
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - mutedAt).count();
    EXPECT_NEAR(Position(), mutedPosition + elapsed, kFrame);

    game_->ToggleMusic();
    EXPECT_FALSE(game_->musicMuted);
    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.1));
    EXPECT_GT(RecentPeak(0.1), 13000);  // the loud half, at full volume
}

TEST_F(MusicTest, EndOfTrackRestartsFromTheBeginningAlsoMuted)
{
    WriteTune(dir_, 0.4);
    Start();
    game_->ToggleMusic();

    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(NotificationArrives(3.0)) << "pass " << pass;
        EXPECT_NEAR(Position(), 0.4, 0.03) << "pass " << pass;
        ASSERT_TRUE(TakeNotification());
        EXPECT_LT(Position(), 0.1) << "pass " << pass;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_GT(Position(), 0.1) << "pass " << pass;
        EXPECT_TRUE(game_->musicMuted);
    }
    // Muted, no device is held through the restarts.
    EXPECT_TRUE(audio_->StaysClosed());
    // Unmuted at the start of the next pass, so the whole check falls inside the track.
    ASSERT_TRUE(NotificationArrives(3.0));
    ASSERT_TRUE(TakeNotification());
    const long heardBefore = audio_->Frames();
    game_->ToggleMusic();
    ASSERT_TRUE(audio_->Opens());
    // The device fills whole buffers of a third of a second, so its first tenth is what
    // shows the unmute; a busy machine that opens the device late must not push the check
    // past the end of the short track.
    EXPECT_GT(audio_->Peak(heardBefore, heardBefore + static_cast<long>(0.1 * kRate)), 10000);
}

// Heard, the track ends as the decoder gets through it and the device waits the moment the
// game takes to rewind, so the loop joins without a gap: the tone never falls silent for
// longer than a few of its own zero crossings.
TEST_F(MusicTest, TheLoopJoinsWithoutAGap)
{
    WriteTune(dir_, 0.6);
    Start();
    ASSERT_TRUE(audio_->Opens());
    int restarts = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(2600);
    while (std::chrono::steady_clock::now() < limit) {
        if (TakeNotification()) ++restarts;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(restarts, 3);
    std::ifstream in(audio_->file(), std::ios::binary);
    std::vector<std::int16_t> heard(static_cast<size_t>(audio_->Frames()) * 2);
    in.read(reinterpret_cast<char*>(heard.data()), static_cast<std::streamsize>(heard.size() * 2));
    // From the tone's first sound to its last, the longest quiet stretch in frames.
    size_t first = 0, last = heard.size() / 2;
    while (first < last && std::abs(heard[first * 2]) < 300) ++first;
    while (last > first && std::abs(heard[(last - 1) * 2]) < 300) --last;
    size_t longest = 0, run = 0;
    for (size_t frame = first; frame < last; ++frame) {
        run = std::abs(heard[frame * 2]) < 300 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GT(last - first, static_cast<size_t>(2.0 * kRate));
    EXPECT_LT(longest, static_cast<size_t>(0.02 * kRate)) << "a gap of " << longest << " frames";
}

TEST_F(MusicTest, AfterReleaseAQueuedNotificationDoesNothing)
{
    WriteTune(dir_, 0.3);
    Start();
    ASSERT_TRUE(NotificationArrives(3.0));

    game_->ReleaseMusic();
    EXPECT_EQ(game_->graphBuilder, nullptr);
    EXPECT_EQ(game_->mediaControl, nullptr);
    EXPECT_EQ(game_->mediaEvent, nullptr);
    EXPECT_EQ(game_->mediaSeeking, nullptr);
    EXPECT_TRUE(ComBalanced());

    EXPECT_TRUE(TakeNotification());
    EXPECT_EQ(game_->graphBuilder, nullptr);
    game_->ReleaseMusic();  // the close box after the close button
    EXPECT_TRUE(ComBalanced());
    // The graph is gone, and the audio device with it (within a buffer): nothing more is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(audio_->StaysClosed());
    EXPECT_FALSE(NotificationArrives(0.3));
}

TEST_F(MusicTest, WithoutAudioMuteChangesNothing)
{
    WriteTune(dir_, 0.3);
    ChooseHost({.audio = false, .scripted = true});
    Start();
    EXPECT_EQ(game_->graphBuilder, nullptr);
    EXPECT_EQ(game_->mediaControl, nullptr);
    EXPECT_EQ(game_->mediaEvent, nullptr);
    EXPECT_EQ(game_->mediaSeeking, nullptr);
    EXPECT_TRUE(MessageBoxLog().empty());

    game_->ToggleMusic();
    EXPECT_FALSE(game_->musicMuted);
    game_->ToggleMusic();
    EXPECT_FALSE(game_->musicMuted);
    game_->OnGraphNotify();
    EXPECT_FALSE(NotificationArrives(0.5));
    game_->ReleaseMusic();
    EXPECT_TRUE(ComBalanced());
}

TEST_F(MusicTest, MissingTuneRunsSilentWithoutAMessage)
{
    Start();
    ASSERT_NE(game_->graphBuilder, nullptr);
    EXPECT_TRUE(MessageBoxLog().empty());
    EXPECT_TRUE(audio_->StaysClosed());  // nothing to play: no device is held
    EXPECT_FALSE(NotificationArrives(0.2));
}

TEST_F(MusicTest, FindsTheTuneBelowADirectoryWithUmlauts)
{
    const auto exeDir = dir_ / "Spiele f\xc3\xbcr M\xc3\xbcnchen \xe2\x82\xac";
    UseMediaBelow(exeDir);
    WriteTune(exeDir, 1.0);
    Start();
    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.2));
    EXPECT_GT(RecentPeak(0.2), 10000);
}

}  // namespace
