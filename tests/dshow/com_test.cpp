// COM's rules for the filter graph: per-thread initialisation, which requests fail how,
// one object behind all six interfaces, and the graph's life by its references.
#include <gtest/gtest.h>

#include "platform/dshow/dshow.h"
#include "platform/win/host.h"
#include "tests/dshow/disk_audio.h"
#include "tests/dshow/test_tune.h"

using namespace dshow_test;

namespace {

HRESULT CreateGraph(void** out, REFCLSID clsid = CLSID_FilterGraph, IUnknown* outer = nullptr,
                    REFIID riid = IID_IGraphBuilder)
{
    return CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, riid, out);
}

TEST(Com, InitialisationIsCountedPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    // Still initialised once: creation must work.
    DiskAudio audio("count");
    void* graph = nullptr;
    ASSERT_EQ(CreateGraph(&graph), S_OK);
    static_cast<IUnknown*>(graph)->Release();
    CoUninitialize();
    CoUninitialize();  // one too many: harmless, and the count stays at zero
    EXPECT_EQ(CreateGraph(&graph), CO_E_NOTINITIALIZED);
    EXPECT_EQ(graph, nullptr);

    // Another thread starts uninitialised whatever this one did.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    HRESULT other = S_OK;
    std::thread([&] {
        void* unused = nullptr;
        other = CreateGraph(&unused);
    }).join();
    EXPECT_EQ(other, CO_E_NOTINITIALIZED);
    CoUninitialize();
}

TEST(Com, RefusedRequestsLeaveNoObject)
{
    DiskAudio audio("refused");
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    void* graph = nullptr;
    ASSERT_EQ(CreateGraph(&graph), S_OK);
    auto* outer = static_cast<IUnknown*>(graph);

    struct Case {
        const char* what;
        const GUID& clsid;
        IUnknown* outer;
        const GUID& riid;
        HRESULT expected;
    };
    const Case cases[] = {
        {"other class", IID_IMediaControl, nullptr, IID_IGraphBuilder, REGDB_E_CLASSNOTREG},
        {"aggregation", CLSID_FilterGraph, outer, IID_IGraphBuilder, CLASS_E_NOAGGREGATION},
        {"unknown interface", CLSID_FilterGraph, nullptr, TIME_FORMAT_MEDIA_TIME, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* out = &graph;  // anything but null, to see it cleared
        EXPECT_EQ(CreateGraph(&out, c.clsid, c.outer, c.riid), c.expected) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, nullptr),
              E_POINTER);
    outer->Release();
    CoUninitialize();
}

TEST(Com, NoAudioMeansNoGraph)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    void* graph = &graph;

    ChooseHost({.audio = false});
    DiskAudio audio("noaudio");
    EXPECT_EQ(CreateGraph(&graph), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(graph, nullptr);
    ChooseHost(HostOptions{});

    CoUninitialize();
}

// A host with no audio device that opens still has the graph, as the designed platform has
// without a sound card: it runs silent on its clock, with its volume and events as ever.
TEST(Com, NoAudioDeviceStillMakesAGraphThatRunsSilent)
{
    DiskAudio audio("nodevice");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(WriteToneMp3(audio.dir() / "tone.mp3", 0.3));
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IGraphBuilder* builder = nullptr;
    ASSERT_EQ(CreateGraph(reinterpret_cast<void**>(&builder)), S_OK);
    IMediaControl* control = nullptr;
    IMediaEventEx* events = nullptr;
    IBasicAudio* volume = nullptr;
    ASSERT_EQ(builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
    ASSERT_EQ(builder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&volume)), S_OK);
    ASSERT_EQ(builder->RenderFile((audio.dir() / "tone.mp3").wstring().c_str(), nullptr), S_OK);
    const auto ran = std::chrono::steady_clock::now();  // before Run: the track's clock starts in it
    ASSERT_EQ(control->Run(), S_OK);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 3000), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // Never before the track's end; late only by as much as a busy machine delays this thread.
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - ran).count();
    EXPECT_GE(waited, 0.3 - 0.005);
    EXPECT_LT(waited, 1.5);
    ASSERT_EQ(volume->put_Volume(-10000), S_OK);
    LONG level = 0;
    EXPECT_EQ(volume->get_Volume(&level), S_OK);
    EXPECT_EQ(level, -10000);
    for (IUnknown* face : std::initializer_list<IUnknown*>{volume, events, control, builder}) face->Release();
    EXPECT_EQ(audio.Frames(), 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    CoUninitialize();
}

TEST(Com, OneObjectAnswersEveryInterface)
{
    DiskAudio audio("identity");
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IUnknown* builder = nullptr;
    ASSERT_EQ(CreateGraph(reinterpret_cast<void**>(&builder)), S_OK);
    IUnknown* identity = nullptr;
    ASSERT_EQ(builder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);

    const GUID* iids[] = {&IID_IUnknown,      &IID_IGraphBuilder, &IID_IMediaControl,
                          &IID_IMediaEventEx, &IID_IMediaSeeking, &IID_IBasicAudio};
    for (const GUID* from : iids) {
        IUnknown* face = nullptr;
        ASSERT_EQ(builder->QueryInterface(*from, reinterpret_cast<void**>(&face)), S_OK);
        // Every interface leads back to the same identity and to each other interface.
        for (const GUID* to : iids) {
            IUnknown* other = nullptr;
            ASSERT_EQ(face->QueryInterface(*to, reinterpret_cast<void**>(&other)), S_OK);
            IUnknown* otherIdentity = nullptr;
            ASSERT_EQ(other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&otherIdentity)), S_OK);
            EXPECT_EQ(otherIdentity, identity);
            otherIdentity->Release();
            other->Release();
        }
        void* none = &none;
        EXPECT_EQ(face->QueryInterface(TIME_FORMAT_MEDIA_TIME, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
        face->Release();
    }
    // One count for the object: builder and identity are the two left.
    EXPECT_EQ(builder->AddRef(), 3u);
    EXPECT_EQ(builder->Release(), 2u);
    EXPECT_EQ(identity->Release(), 1u);
    EXPECT_EQ(builder->Release(), 0u);
    CoUninitialize();
}

TEST(Com, GraphPlaysUntilItsLastReferenceIsGone)
{
    DiskAudio audio("lifetime");
    const auto& dir = audio.dir();
    ASSERT_TRUE(WriteToneMp3(dir / "tone.mp3", 2.0));
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IGraphBuilder* builder = nullptr;
    ASSERT_EQ(CreateGraph(reinterpret_cast<void**>(&builder)), S_OK);
    IMediaControl* control = nullptr;
    IMediaSeeking* seeking = nullptr;
    ASSERT_EQ(builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(builder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
    ASSERT_EQ(builder->RenderFile((dir / "tone.mp3").wstring().c_str(), nullptr), S_OK);
    ASSERT_EQ(control->Run(), S_OK);

    // The interface the graph was made with goes first; the others keep it playing.
    builder->Release();
    control->Release();
    ASSERT_TRUE(audio.Advance(0.2));
    LONGLONG before = 0, after = 0;
    seeking->GetCurrentPosition(&before);
    ASSERT_TRUE(audio.Advance(0.2));
    seeking->GetCurrentPosition(&after);
    EXPECT_GT(after - before, 1000000);  // more than 0.1 s on
    const long playing = audio.Frames();
    EXPECT_GT(audio.Peak(playing - kRate / 10, playing), 8000);

    // The last reference stops playback and closes the device (within a buffer): nothing
    // more is written.
    seeking->Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(audio.StaysClosed());

    // And the device opens again for a new graph.
    void* again = nullptr;
    EXPECT_EQ(CreateGraph(&again), S_OK);
    if (again) static_cast<IUnknown*>(again)->Release();
    CoUninitialize();
}

}  // namespace
