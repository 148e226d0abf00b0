// The filter graph on SDL_mixer: one object answering the five interfaces the game queries,
// holding its track, play state, volume and event queue. Implements rendering one file,
// run/pause/stop, absolute seeking in media time, the end-of-track event with its window
// notification, and the volume. Leaves out filters, pins, clocks, stop positions, rates and
// every event but EC_COMPLETE.
#include "platform/dshow/internal/filter_graph.h"

#include <SDL_mixer.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/dshow/internal/mixer_device.h"
#include "platform/win/internal/com_object.h"
#include "platform/win/text_encoding.h"
#include "platform/win/windows_api.h"

namespace {

constexpr double kUnitsPerSecond = 1e7;  // media time counts 100 ns

class FilterGraph;

// Guards what the mixer's thread touches: which graph's track is in the mixer, and every
// graph's ended flag, event queue and notification target. Never held across a mixer call:
// the mixer calls the end-of-track hook with its own lock held, and that hook takes this one.
std::mutex graphLock;
FilterGraph* soundingGraph = nullptr;

void OnTrackFinished();

struct QueuedEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

struct Notification {
    HWND window = nullptr;
    UINT message = 0;
    LONG_PTR instance = 0;

    void Post() const
    {
        if (window) PostMessageA(window, message, 0, instance);
    }
};

enum class GraphState { Stopped, Paused, Running };

class FilterGraph final
    : public ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaSeeking, IBasicAudio> {
public:
    bool OpenDevice()
    {
        holdsMixer_ = AcquireMixer(OnTrackFinished);
        return holdsMixer_;
    }

    ~FilterGraph() override
    {
        TakeOutOfMixer();
        if (music_) Mix_FreeMusic(music_);
        if (holdsMixer_) ReleaseMixer();
    }

    // Called with graphLock held, on whichever thread saw the track end.
    Notification QueueCompleteLocked()
    {
        ended_ = true;
        events_.push_back({EC_COMPLETE, S_OK, 0});
        eventArrived_.notify_all();
        return notify_;
    }

    // --- IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IGraphBuilder) {
            *object = static_cast<IGraphBuilder*>(this);
        } else if (riid == IID_IMediaControl) {
            *object = static_cast<IMediaControl*>(this);
        } else if (riid == IID_IMediaEventEx) {
            *object = static_cast<IMediaEventEx*>(this);
        } else if (riid == IID_IMediaSeeking) {
            *object = static_cast<IMediaSeeking*>(this);
        } else if (riid == IID_IBasicAudio) {
            *object = static_cast<IBasicAudio*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    // --- IGraphBuilder
    HRESULT RenderFile(LPCWSTR file, LPCWSTR) override
    {
        if (!file) return E_POINTER;
        std::string path;
        if (!WideToUtf8(file, path)) return E_INVALIDARG;
        TakeOutOfMixer();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        startSeconds_ = 0.0;
        SetEnded(false);
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return VFW_E_NOT_FOUND;
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) return VFW_E_UNSUPPORTED_STREAM;
        if (state_ == GraphState::Running) return PlayFrom(0.0);
        return S_OK;
    }

    // --- IMediaControl
    HRESULT Run() override
    {
        if (state_ == GraphState::Running) return S_OK;
        const GraphState previous = state_;
        state_ = GraphState::Running;
        if (!music_) return S_OK;
        if (previous == GraphState::Paused && IsSounding()) {
            Mix_ResumeMusic();
            return S_OK;
        }
        // A track that played to its end stays there until it is positioned again.
        if (Ended()) return S_OK;
        const HRESULT hr = PlayFrom(startSeconds_);
        if (FAILED(hr)) state_ = previous;
        return hr;
    }

    HRESULT Pause() override
    {
        if (state_ == GraphState::Running && IsSounding()) Mix_PauseMusic();
        state_ = GraphState::Paused;
        return S_OK;
    }

    HRESULT Stop() override
    {
        if (IsSounding()) {
            startSeconds_ = CurrentSeconds();
            TakeOutOfMixer();
        }
        state_ = GraphState::Stopped;
        return S_OK;
    }

    // --- IMediaEventEx
    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override
    {
        if (!eventCode || !param1 || !param2) return E_POINTER;
        std::unique_lock<std::mutex> guard(graphLock);
        const auto queued = [this] { return !events_.empty(); };
        if (!queued()) {
            if (msTimeout == 0) return E_ABORT;
            if (msTimeout < 0) {
                eventArrived_.wait(guard, queued);
            } else if (!eventArrived_.wait_for(guard, std::chrono::milliseconds(msTimeout), queued)) {
                return E_ABORT;
            }
        }
        const QueuedEvent event = events_.front();
        events_.pop_front();
        *eventCode = event.code;
        *param1 = event.param1;
        *param2 = event.param2;
        return S_OK;
    }

    // Our events carry no allocated parameters.
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }

    HRESULT SetNotifyWindow(OAHWND window, LONG msg, LONG_PTR instanceData) override
    {
        std::lock_guard<std::mutex> guard(graphLock);
        notify_.window = reinterpret_cast<HWND>(window);
        notify_.message = static_cast<UINT>(msg);
        notify_.instance = instanceData;
        return S_OK;
    }

    // --- IMediaSeeking
    HRESULT IsFormatSupported(const GUID* format) override
    {
        if (!format) return E_POINTER;
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }

    HRESULT SetTimeFormat(const GUID* format) override
    {
        if (!format) return E_POINTER;
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
    }

    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD stopFlags) override
    {
        const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
        if ((stopFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning) return E_NOTIMPL;
        if (how == AM_SEEKING_NoPositioning) return S_OK;
        if (how != AM_SEEKING_AbsolutePositioning) return E_NOTIMPL;
        if (!current) return E_POINTER;

        double seconds = *current > 0 ? static_cast<double>(*current) / kUnitsPerSecond : 0.0;
        const double duration = music_ ? Mix_MusicDuration(music_) : -1.0;
        if (duration >= 0.0 && seconds > duration) seconds = duration;
        startSeconds_ = seconds;
        SetEnded(false);
        if (!music_) return S_OK;
        // Succeeds unless the track ended just now, on the mixer's thread.
        if (IsSounding() && Mix_SetMusicPosition(seconds) == 0) return S_OK;
        if (state_ == GraphState::Running) return PlayFrom(seconds);
        return S_OK;
    }

    HRESULT GetCurrentPosition(LONGLONG* current) override
    {
        if (!current) return E_POINTER;
        *current = std::llround(CurrentSeconds() * kUnitsPerSecond);
        return S_OK;
    }

    // --- IBasicAudio
    HRESULT put_Volume(LONG volume) override
    {
        if (volume < -10000 || volume > 0) return E_INVALIDARG;
        volume_ = volume;
        if (IsSounding()) Mix_VolumeMusic(MixerVolumeFor(volume_));
        return S_OK;
    }

    HRESULT get_Volume(LONG* volume) override
    {
        if (!volume) return E_POINTER;
        *volume = volume_;
        return S_OK;
    }

private:
    bool IsSounding() const
    {
        std::lock_guard<std::mutex> guard(graphLock);
        return soundingGraph == this;
    }

    bool Ended() const
    {
        std::lock_guard<std::mutex> guard(graphLock);
        return ended_;
    }

    void SetEnded(bool ended)
    {
        std::lock_guard<std::mutex> guard(graphLock);
        ended_ = ended;
    }

    // Halting reaches the end-of-track hook too; it is no longer ours by then, so it is
    // not taken for the end of the track.
    void TakeOutOfMixer()
    {
        bool wasSounding;
        {
            std::lock_guard<std::mutex> guard(graphLock);
            wasSounding = soundingGraph == this;
            if (wasSounding) soundingGraph = nullptr;
        }
        if (wasSounding) Mix_HaltMusic();
    }

    // Plays the track once from seconds; the mixer never loops it.
    HRESULT PlayFrom(double seconds)
    {
        {
            // Whatever track sounds now is replaced, and its halt is nobody's end of track.
            std::lock_guard<std::mutex> guard(graphLock);
            soundingGraph = nullptr;
        }
        Mix_VolumeMusic(MixerVolumeFor(volume_));
        if (Mix_FadeInMusicPos(music_, 1, 0, seconds) != 0) return E_FAIL;
        {
            std::lock_guard<std::mutex> guard(graphLock);
            ended_ = false;
            soundingGraph = this;
        }
        // A track that ended before it was ours above went unreported by the hook.
        if (!Mix_PlayingMusic()) {
            Notification notification;
            {
                std::lock_guard<std::mutex> guard(graphLock);
                if (soundingGraph != this) return S_OK;
                soundingGraph = nullptr;
                notification = QueueCompleteLocked();
            }
            notification.Post();
        }
        return S_OK;
    }

    double CurrentSeconds() const
    {
        if (!music_) return startSeconds_;
        if (IsSounding()) {
            const double position = Mix_GetMusicPosition(music_);
            if (position >= 0.0) return position;
        } else if (Ended()) {
            const double duration = Mix_MusicDuration(music_);
            if (duration >= 0.0) return duration;
        }
        return startSeconds_;
    }

    bool holdsMixer_ = false;
    Mix_Music* music_ = nullptr;
    GraphState state_ = GraphState::Stopped;
    double startSeconds_ = 0.0;  // where playback starts when it is not sounding
    LONG volume_ = 0;
    // Under graphLock:
    bool ended_ = false;
    std::deque<QueuedEvent> events_;
    std::condition_variable eventArrived_;
    Notification notify_;
};

// The mixer's end-of-track hook, on its own thread (or inside a halt on ours).
void OnTrackFinished()
{
    Notification notification;
    {
        std::lock_guard<std::mutex> guard(graphLock);
        FilterGraph* graph = soundingGraph;
        if (!graph) return;
        soundingGraph = nullptr;
        notification = graph->QueueCompleteLocked();
    }
    notification.Post();
}

}  // namespace

HRESULT CreateFilterGraph(REFIID riid, void** out)
{
    *out = nullptr;
    auto* graph = new FilterGraph;
    if (!graph->OpenDevice()) {
        graph->Release();
        return E_FAIL;
    }
    const HRESULT hr = graph->QueryInterface(riid, out);
    graph->Release();  // the reference made with the object; the caller holds the one queried
    return hr;
}
