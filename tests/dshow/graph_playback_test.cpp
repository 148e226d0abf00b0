// The filter graph heard through the disk audio driver: playing, muting, the end of the
// track with its event and notification, rewinding, pausing and stopping, and which files
// it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/dshow/dshow.h"
#include "platform/win/windows_api.h"
#include "tests/dshow/disk_audio.h"
#include "tests/dshow/test_tune.h"
#include "tests/support/test_scratch.h"

using namespace dshow_test;

namespace {

constexpr LONGLONG kSecond = 10000000;  // media time units

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        audio_ = std::make_unique<DiskAudio>(CurrentTestName());
        dir_ = audio_->dir();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&builder_)),
                  S_OK);
        ASSERT_EQ(builder_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_)), S_OK);
        ASSERT_EQ(builder_->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events_)), S_OK);
        ASSERT_EQ(builder_->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking_)), S_OK);
        ASSERT_EQ(builder_->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&volume_)), S_OK);
    }

    void TearDown() override
    {
        for (IUnknown* face :
             std::initializer_list<IUnknown*>{volume_, seeking_, events_, control_, builder_})
            if (face) face->Release();
        CoUninitialize();
    }

    HRESULT RenderTone(double seconds)
    {
        if (!WriteToneMp3(dir_ / "tone.mp3", seconds)) return E_FAIL;  // no tune to play
        return builder_->RenderFile((dir_ / "tone.mp3").wstring().c_str(), nullptr);
    }

    double Position()
    {
        LONGLONG position = -1;
        EXPECT_EQ(seeking_->GetCurrentPosition(&position), S_OK);
        return static_cast<double>(position) / kSecond;
    }

    // Peak of what was heard over the last `seconds`.
    int RecentPeak(double seconds)
    {
        const long now = audio_->Frames();
        return audio_->Peak(now - static_cast<long>(seconds * kRate), now);
    }

    std::filesystem::path dir_;
    std::unique_ptr<DiskAudio> audio_;
    IGraphBuilder* builder_ = nullptr;
    IMediaControl* control_ = nullptr;
    IMediaEventEx* events_ = nullptr;
    IMediaSeeking* seeking_ = nullptr;
    IBasicAudio* volume_ = nullptr;
};

// A device buffer is 0.37 s, and the disk driver writes each one as it begins: what was
// heard lags the file by up to a buffer.
constexpr double kBuffer = 0.4;
constexpr double kFrame = 1.0 / 60;  // the game's frame

TEST_F(GraphTest, SilentUntilRunThenHeard)
{
    ASSERT_EQ(RenderTone(2.0), S_OK);
    EXPECT_TRUE(audio_->StaysClosed());  // nothing to play, so no device
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.2));
    EXPECT_GT(RecentPeak(0.2), 10000);  // the tone's 12000, at full volume
}

// Muted, the graph decodes nothing and holds no device, while its clock runs on as a track
// played at silence would: unmuted, it is heard from there, not from where it was muted.
TEST_F(GraphTest, MutedTheClockRunsOnWithNoDeviceAndUnmuteIsHeardFromThere)
{
    ASSERT_TRUE(WriteStepsMp3(dir_ / "steps.mp3", {4000, 4000, 16000, 16000}));
    ASSERT_EQ(builder_->RenderFile((dir_ / "steps.mp3").wstring().c_str(), nullptr), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.3));
    EXPECT_LT(RecentPeak(0.2), 6000);  // the quiet first seconds

    ASSERT_EQ(volume_->put_Volume(-10000), S_OK);
    const auto mutedAt = std::chrono::steady_clock::now();
    const double mutedPosition = Position();
    EXPECT_LT(mutedPosition, 1.5);
    EXPECT_TRUE(audio_->StaysClosed());
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    ASSERT_EQ(volume_->put_Volume(0), S_OK);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - mutedAt).count();
    EXPECT_NEAR(Position(), mutedPosition + elapsed, kFrame);  // as silent playback would be

    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.1));
    EXPECT_GT(RecentPeak(0.1), 13000);  // the loud seconds: on from where the clock stands
    LONG level = 1;
    EXPECT_EQ(volume_->get_Volume(&level), S_OK);
    EXPECT_EQ(level, 0);
}

TEST_F(GraphTest, EndOfTrackQueuesCompleteAndRewindPlaysItAgain)
{
    ASSERT_EQ(RenderTone(0.4), S_OK);
    // Any handle does: the notification only has to reach the thread's queue with it.
    const HWND window = reinterpret_cast<HWND>(0x4e454c);
    ASSERT_EQ(events_->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_USER + 7, 42), S_OK);
    ASSERT_EQ(volume_->put_Volume(-10000), S_OK);       // the volume belongs to the graph: it must survive
    const auto ran = std::chrono::steady_clock::now();  // before Run: the track's clock starts in it
    ASSERT_EQ(control_->Run(), S_OK);

    LONG code = 0;
    LONG_PTR p1 = 1, p2 = 1;
    EXPECT_EQ(events_->GetEvent(&code, &p1, &p2, 0), E_ABORT);  // nothing yet, and no waiting
    ASSERT_EQ(events_->GetEvent(&code, &p1, &p2, 3000), S_OK);
    // Muted, the end comes when the track would have ended: never before, and late only by as
    // much as a busy machine keeps this thread from running.
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - ran).count();
    EXPECT_GE(waited, 0.4 - 0.005);
    EXPECT_LT(waited, 1.5);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(p1, S_OK);
    EXPECT_EQ(p2, 0);
    EXPECT_EQ(events_->FreeEventParams(code, p1, p2), S_OK);
    EXPECT_EQ(events_->GetEvent(&code, &p1, &p2, 0), E_ABORT);  // exactly one event
    EXPECT_NEAR(Position(), 0.4, 0.02);

    // The notification reached the window's queue, with the instance value. The graph queues
    // the event before it posts, so that the handler the post wakes finds it; the post may
    // therefore land a moment after GetEvent has returned.
    MSG msg{};
    const auto postDue = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!PeekMessageA(&msg, window, WM_USER + 7, WM_USER + 7, PM_NOREMOVE) &&
           std::chrono::steady_clock::now() < postDue)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_USER + 7, WM_USER + 7, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, 42);
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_USER + 7, WM_USER + 7, PM_REMOVE));

    // Running still, but at the end: Run alone plays nothing more.
    EXPECT_EQ(control_->Run(), S_OK);
    EXPECT_NEAR(Position(), 0.4, 0.02);

    // What the game does on EC_COMPLETE: back to the start, and it plays again, still muted.
    LONGLONG start = 0;
    ASSERT_EQ(
        seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
        S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    EXPECT_LT(Position(), 0.1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(Position(), 0.1);
    EXPECT_EQ(audio_->Frames(), 0);  // muted all along: no device was ever opened
    ASSERT_EQ(events_->GetEvent(&code, &p1, &p2, 3000), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);

    // Heard, the end comes as the track's last buffer is played, and a rewind plays on.
    ASSERT_EQ(volume_->put_Volume(0), S_OK);
    ASSERT_EQ(
        seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
        S_OK);
    ASSERT_EQ(events_->GetEvent(&code, &p1, &p2, 3000), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_GT(audio_->Peak(0, audio_->Frames()), 10000);
}

TEST_F(GraphTest, PauseHoldsAndStopKeepsThePosition)
{
    ASSERT_EQ(RenderTone(3.0), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_TRUE(audio_->Opens());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_EQ(control_->Pause(), S_OK);
    const double paused = Position();
    EXPECT_GT(paused, 0.25);
    EXPECT_TRUE(audio_->StaysClosed());  // a held track needs no device
    EXPECT_NEAR(Position(), paused, 1e-6);

    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_TRUE(audio_->Opens());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(RecentPeak(0.2), 10000);

    ASSERT_EQ(control_->Stop(), S_OK);
    const double stopped = Position();
    EXPECT_GT(stopped, paused + 0.15);
    EXPECT_TRUE(audio_->StaysClosed());
    EXPECT_NEAR(Position(), stopped, 1e-6);
    ASSERT_EQ(control_->Run(), S_OK);
    EXPECT_GE(Position(), stopped - 0.01);  // on from there, not from the start
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    EXPECT_EQ(events_->GetEvent(&code, &p1, &p2, 0), E_ABORT);  // a halt is no end of track
}

TEST_F(GraphTest, SeekingInMediaTime)
{
    ASSERT_EQ(RenderTone(1.0), S_OK);
    EXPECT_EQ(seeking_->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME), S_OK);
    EXPECT_EQ(seeking_->IsFormatSupported(&IID_IUnknown), S_FALSE);
    EXPECT_EQ(seeking_->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME), S_OK);
    EXPECT_TRUE(FAILED(seeking_->SetTimeFormat(&IID_IUnknown)));

    struct Case {
        LONGLONG to;
        double expected;
    };
    const Case cases[] = {{kSecond / 2, 0.5}, {-kSecond, 0.0}, {5 * kSecond, 1.0}};
    for (const Case& c : cases) {
        LONGLONG to = c.to;
        ASSERT_EQ(
            seeking_->SetPositions(&to, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
            S_OK);
        EXPECT_NEAR(Position(), c.expected, 1e-6) << c.to;
    }
    LONGLONG to = 0;
    EXPECT_EQ(
        seeking_->SetPositions(&to, AM_SEEKING_AbsolutePositioning, &to, AM_SEEKING_AbsolutePositioning),
        E_NOTIMPL);
    EXPECT_EQ(seeking_->SetPositions(nullptr, AM_SEEKING_AbsolutePositioning, nullptr, 0), E_POINTER);
    EXPECT_EQ(volume_->put_Volume(-10001), E_INVALIDARG);
    EXPECT_EQ(volume_->put_Volume(1), E_INVALIDARG);
}

TEST_F(GraphTest, RefusedFilesLeaveNoTrack)
{
    std::filesystem::create_directories(dir_ / "folder.wav");
    {
        std::ofstream(dir_ / "noise.mp3", std::ios::binary) << std::string(4096, '\x5a');
    }
    const std::wstring missing = (dir_ / "missing.mp3").wstring();
    const std::wstring folder = (dir_ / "folder.wav").wstring();
    const std::wstring noise = (dir_ / "noise.mp3").wstring();
    const wchar_t surrogate[] = {L'/', static_cast<wchar_t>(0xD800), 0};
    struct Case {
        const wchar_t* path;
        HRESULT expected;
    };
    const Case cases[] = {{missing.c_str(), VFW_E_NOT_FOUND},
                          {folder.c_str(), VFW_E_NOT_FOUND},
                          {noise.c_str(), VFW_E_UNSUPPORTED_STREAM},
                          {surrogate, E_INVALIDARG},
                          {nullptr, E_POINTER}};
    ASSERT_EQ(RenderTone(0.3), S_OK);
    for (const Case& c : cases) EXPECT_EQ(builder_->RenderFile(c.path, nullptr), c.expected);

    // The earlier track went with the failed loads: running plays nothing and never ends.
    ASSERT_EQ(control_->Run(), S_OK);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    EXPECT_EQ(events_->GetEvent(&code, &p1, &p2, 600), E_ABORT);
    EXPECT_EQ(RecentPeak(0.4), 0);
}

TEST_F(GraphTest, PathsAreUnicode)
{
    // Built by hand: the test runs in the C locale, where path::wstring() refuses non-ASCII.
    const auto folder = dir_ / "Musik f\xc3\xbcr \xe2\x82\xac";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteToneMp3(folder / "tone.mp3", 0.3));
    const std::wstring wide = dir_.wstring() + L"/Musik f\u00fcr \u20ac/tone.mp3";
    EXPECT_EQ(builder_->RenderFile(wide.c_str(), nullptr), S_OK);
}

TEST_F(GraphTest, ShippedTuneLoads)
{
    const std::filesystem::path tune = NELOX_BINARY_DIR "/medien/MP3/test.mp3";
    if (!std::filesystem::exists(tune)) GTEST_SKIP() << tune << " is not built";
    ASSERT_EQ(builder_->RenderFile(tune.wstring().c_str(), nullptr), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_TRUE(audio_->Opens());
    ASSERT_TRUE(audio_->Advance(0.3));
    EXPECT_GT(RecentPeak(0.3), 0);
    EXPECT_GT(Position(), 0.1);
}

}  // namespace

namespace {

// A damaged MP3 plays what can be decoded, and the decoder's complaints about the damage
// never reach the player's terminal.
TEST_F(GraphTest, ABrokenMp3PlaysWithoutAWordOnTheTerminal)
{
    ASSERT_TRUE(WriteToneMp3(dir_ / "broken.mp3", 2.0));
    {
        std::fstream file(dir_ / "broken.mp3", std::ios::binary | std::ios::in | std::ios::out);
        for (const std::streamoff at : {std::streamoff{3000}, std::streamoff{9000}}) {
            file.seekp(at);
            const std::string junk =
                "\xff\xfb\x12\x34 not a frame \xff\xe3\x00\x00" + std::string(700, '\x5a');
            file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
    }
    ::testing::internal::CaptureStderr();
    const HRESULT loaded = builder_->RenderFile((dir_ / "broken.mp3").wstring().c_str(), nullptr);
    const bool played = loaded == S_OK && control_->Run() == S_OK && audio_->Opens() && audio_->Advance(1.0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(played);
    EXPECT_GT(RecentPeak(0.5), 10000);
    // SDL's disk driver announces itself; nothing else may be said.
    for (const char* word : {"mpg123", "Illegal", "resync", "Note:", "Warning", "error"})
        EXPECT_EQ(said.find(word), std::string::npos) << said;
}

}  // namespace
