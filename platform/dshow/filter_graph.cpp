// The filter graph: one object answering the five interfaces the game queries, holding its
// track, play state, volume, clock and event queue. Implements rendering one file,
// run/pause/stop, absolute seeking in media time, the end-of-track event with its window
// notification, and the volume. Leaves out filters, pins, stop positions, rates and every
// event but EC_COMPLETE.
//
// The graph keeps time itself, as a graph's reference clock does: a running track's
// position is where it was when last set or started, plus the time since. The audio device
// only renders what the clock says: a silent graph (muted, or with no device to play on)
// decodes nothing and holds no device, and when it sounds again the decoder is put where
// the clock stands, so the player hears what a track played at silence would be at.
#include "platform/dshow/internal/filter_graph.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dshow/internal/audio_output.h"
#include "platform/dshow/internal/mp3_track.h"
#include "platform/win/internal/com_object.h"
#include "platform/win/text_encoding.h"
#include "platform/win/windows_api.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kUnitsPerSecond = 1e7;  // media time counts 100 ns
constexpr LONG kSilence = -10000;
// A device that opens this soon after Run starts the track where Run left it, as a real
// renderer does; later (no device then), the track goes on where its clock has got to.
constexpr auto kStartGrace = std::chrono::seconds(1);
// How long the device waits at the end of a sounding track for the game to rewind it: the
// notification is handled at the game's next message pump, within a frame, and the device
// holds a third of a second queued meanwhile.
constexpr auto kRewindWait = std::chrono::milliseconds(40);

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
    : public ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaSeeking, IBasicAudio>,
      public AudioFeed {
public:
    FilterGraph() : ender_([this] { EndWhenDue(); }) {}

    ~FilterGraph() override
    {
        StopFeed(this);  // the device never calls us again
        {
            std::lock_guard<std::mutex> guard(lock_);
            closing_ = true;
        }
        clockChanged_.notify_all();
        ender_.join();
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
        std::unique_ptr<Mp3Track> track;
        HRESULT hr = VFW_E_NOT_FOUND;
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) track = Mp3Track::Open(path, &hr);
        std::unique_ptr<Mp3Track> old;
        {
            std::lock_guard<std::mutex> guard(lock_);
            old = std::move(track_);
            track_ = std::move(track);
            SetPositionLocked(0.0);
            ended_ = false;
            if (state_ == GraphState::Running) startedAt_ = Clock::now();
        }
        Changed();
        return hr;
    }

    // --- IMediaControl
    HRESULT Run() override
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (state_ == GraphState::Running) return S_OK;
            state_ = GraphState::Running;
            anchorTime_ = Clock::now();
            startedAt_ = anchorTime_;
            decoderStale_ = true;
        }
        Changed();
        return S_OK;
    }

    HRESULT Pause() override { return Hold(GraphState::Paused); }
    HRESULT Stop() override { return Hold(GraphState::Stopped); }

    // --- IMediaEventEx
    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override
    {
        if (!eventCode || !param1 || !param2) return E_POINTER;
        std::unique_lock<std::mutex> guard(lock_);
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
        std::lock_guard<std::mutex> guard(lock_);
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
        {
            std::lock_guard<std::mutex> guard(lock_);
            double seconds = *current > 0 ? static_cast<double>(*current) / kUnitsPerSecond : 0.0;
            if (track_ && seconds > track_->Seconds()) seconds = track_->Seconds();
            SetPositionLocked(seconds);
            ended_ = false;  // a running graph whose track had ended plays on from here
        }
        Changed();
        return S_OK;
    }

    HRESULT GetCurrentPosition(LONGLONG* current) override
    {
        if (!current) return E_POINTER;
        std::lock_guard<std::mutex> guard(lock_);
        *current = std::llround(PositionLocked(Clock::now()) * kUnitsPerSecond);
        return S_OK;
    }

    // --- IBasicAudio
    HRESULT put_Volume(LONG volume) override
    {
        if (volume < kSilence || volume > 0) return E_INVALIDARG;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if ((volume_ == kSilence) != (volume == kSilence)) decoderStale_ = true;
            if (volume == kSilence) startedAt_ = {};  // sounding again is no start of the track
            volume_ = volume;
            level_ = VolumeLevelFor(volume);
        }
        Changed();
        return S_OK;
    }

    HRESULT get_Volume(LONG* volume) override
    {
        if (!volume) return E_POINTER;
        std::lock_guard<std::mutex> guard(lock_);
        *volume = volume_;
        return S_OK;
    }

    // --- AudioFeed, on the device's thread
    void Fill(std::int16_t* frames, int count, bool freshDevice) override
    {
        std::unique_lock<std::mutex> guard(lock_);
        const auto now = Clock::now();
        if (freshDevice) {
            decoderStale_ = true;
            // The device opened for a track just started: the track starts now, not where
            // its clock got to while the device opened.
            if (Advancing() && now - startedAt_ < kStartGrace) {
                anchorSeconds_ = PositionLocked(startedAt_);
                anchorTime_ = now;
                clockChanged_.notify_all();
            }
            startedAt_ = {};
        }
        int filled = Decode(frames, count);
        if (filled < count && Sounding()) {
            // The decoder is through: the track ends here rather than when its clock gets
            // there, a buffer later, and the device waits a moment for the game to start it
            // again, so the loop joins without a buffer of silence.
            const Notification notification = EndLocked();
            guard.unlock();
            notification.Post();
            guard.lock();
            clockChanged_.wait_for(guard, kRewindWait, [this] { return !ended_ || closing_; });
            filled += Decode(frames + filled * kOutputChannels, count - filled);
        }
        std::fill(frames + filled * kOutputChannels, frames + count * kOutputChannels, std::int16_t{0});
    }

private:
    // Under lock_: up to count frames of the sounding track, at the graph's volume.
    int Decode(std::int16_t* frames, int count)
    {
        if (!Sounding() || count <= 0) return 0;
        if (decoderStale_) {
            track_->SeekTo(PositionLocked(Clock::now()));
            decoderStale_ = false;
        }
        const int filled = track_->Read(frames, count);
        if (level_ < 128)
            for (int i = 0; i < filled * kOutputChannels; ++i)
                frames[i] = static_cast<std::int16_t>(frames[i] * level_ / 128);
        return filled;
    }

    // Under lock_: the track is at its end; the caller posts the notification unlocked.
    Notification EndLocked()
    {
        ended_ = true;
        anchorSeconds_ = track_->Seconds();
        startedAt_ = {};
        events_.push_back({EC_COMPLETE, S_OK, 0});
        eventArrived_.notify_all();
        clockChanged_.notify_all();
        return notify_;
    }

    bool Advancing() const { return state_ == GraphState::Running && track_ && !ended_; }
    bool Sounding() const { return Advancing() && volume_ != kSilence; }

    double PositionLocked(Clock::time_point now) const
    {
        if (!Advancing()) return anchorSeconds_;
        const double elapsed = std::chrono::duration<double>(now - anchorTime_).count();
        return std::min(anchorSeconds_ + std::max(elapsed, 0.0), track_->Seconds());
    }

    void SetPositionLocked(double seconds)
    {
        anchorSeconds_ = seconds;
        anchorTime_ = Clock::now();
        decoderStale_ = true;
    }

    HRESULT Hold(GraphState state)
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            anchorSeconds_ = PositionLocked(Clock::now());
            state_ = state;
            startedAt_ = {};
        }
        Changed();
        return S_OK;
    }

    // After every change of state, position or volume: the device is wanted exactly while
    // the graph sounds, and the end of the track is due at a new time. Outside lock_: the
    // device holds its own lock while it fills, and takes ours inside it.
    void Changed()
    {
        bool sounding;
        {
            std::lock_guard<std::mutex> guard(lock_);
            sounding = Sounding();
        }
        clockChanged_.notify_all();
        if (sounding)
            StartFeed(this);
        else
            StopFeed(this);
    }

    // The ender's thread: sleeps until the running track's clock reaches its end, then
    // queues EC_COMPLETE and posts the notification; a sounding track that the decoder is
    // through has ended already (Fill). It wakes for nothing else.
    void EndWhenDue()
    {
        std::unique_lock<std::mutex> guard(lock_);
        while (!closing_) {
            if (!Advancing()) {
                clockChanged_.wait(guard);
                continue;
            }
            const double left = track_->Seconds() - PositionLocked(Clock::now());
            if (left > 0) {
                clockChanged_.wait_for(guard, std::chrono::duration<double>(left));
                continue;
            }
            const Notification notification = EndLocked();
            guard.unlock();
            notification.Post();
            guard.lock();
        }
    }

    // Under lock_:
    std::unique_ptr<Mp3Track> track_;
    GraphState state_ = GraphState::Stopped;
    double anchorSeconds_ = 0.0;    // the position at anchorTime_
    Clock::time_point anchorTime_;  // since when a running track has advanced from there
    Clock::time_point startedAt_;   // when Run last started the track; cleared at the device's first fill
    bool decoderStale_ = true;      // the decoder is not where the clock is
    bool ended_ = false;
    LONG volume_ = 0;
    int level_ = 128;
    std::deque<QueuedEvent> events_;
    Notification notify_;
    bool closing_ = false;

    std::mutex lock_;
    std::condition_variable eventArrived_;
    std::condition_variable clockChanged_;
    std::thread ender_;  // last: it starts once everything above is made
};

}  // namespace

HRESULT CreateFilterGraph(REFIID riid, void** out)
{
    *out = nullptr;
    auto* graph = new FilterGraph;
    const HRESULT hr = graph->QueryInterface(riid, out);
    graph->Release();  // the reference made with the object; the caller holds the one queried
    return hr;
}
