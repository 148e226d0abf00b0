// The COM and DirectShow subset the game calls, declared by us and backed by libmpg123 and
// SDL's audio: one filter graph object that answers the five interfaces below. The graph
// keeps its own clock: without an audio device (none there, or the sound server gone) it
// runs silent on that clock, with every call, event and volume as with one, and it is
// heard from where the clock stands once a device is there. The graph lives until its last
// reference is released; then playback stops and the decoder is freed.
#pragma once

#include "platform/win/win_types.h"

using REFTIME = double;
using OAEVENT = LONG_PTR;
using OAHWND = LONG_PTR;
using OAFilterState = LONG;
using BSTR = wchar_t*;

#define CLSCTX_INPROC_SERVER 0x1
#define EC_COMPLETE 0x01
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216)
#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x8004025E)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)

#define AM_SEEKING_NoPositioning 0x0
#define AM_SEEKING_AbsolutePositioning 0x1
#define AM_SEEKING_PositioningBitsMask 0x3

extern const GUID CLSID_FilterGraph;
extern const GUID IID_IGraphBuilder;
extern const GUID IID_IMediaControl;
extern const GUID IID_IMediaEventEx;
extern const GUID IID_IMediaSeeking;
extern const GUID IID_IBasicAudio;
extern const GUID IID_IUnknown;
extern const GUID TIME_FORMAT_MEDIA_TIME;

struct IGraphBuilder : IUnknown {
    // Loads the file as the graph's track, replacing any earlier one. Fails with
    // VFW_E_NOT_FOUND for a missing file, VFW_E_UNSUPPORTED_STREAM for one the decoder cannot
    // decode, E_INVALIDARG for a path that is no valid Unicode; the graph keeps no track then.
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;

protected:
    ~IGraphBuilder() = default;
};

struct IMediaControl : IUnknown {
    // Run plays the track once from the current position (the game loops it itself) and
    // is a no-op while running; Pause holds the position; Stop ends playback and keeps the
    // position (it does not rewind). A graph without a track changes state only.
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;

protected:
    ~IMediaControl() = default;
};

struct IMediaEventEx : IUnknown {
    // Takes the oldest queued event; fails (E_ABORT) when none arrives within msTimeout
    // (0: do not wait; negative, as INFINITE: wait until one arrives). The end of the track
    // queues EC_COMPLETE (param1 S_OK, param2 0); a halted track queues nothing.
    virtual HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
    virtual HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) = 0;
    // Each event queued from now on posts message msg (wParam 0, lParam instanceData) to
    // window, through PostMessageA from the graph's own thread. A null window posts nothing.
    virtual HRESULT SetNotifyWindow(OAHWND window, LONG msg, LONG_PTR instanceData) = 0;

protected:
    ~IMediaEventEx() = default;
};

struct IMediaSeeking : IUnknown {
    virtual HRESULT IsFormatSupported(const GUID* format) = 0;
    virtual HRESULT SetTimeFormat(const GUID* format) = 0;
    // Only TIME_FORMAT_MEDIA_TIME: positions in 100-nanosecond units of media time.
    // Absolute or no positioning of the current position (no stop position). A running
    // graph whose track had ended plays again from the new position.
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;

protected:
    ~IMediaSeeking() = default;
};

struct IBasicAudio : IUnknown {
    // Hundredths of a decibel: 0 is full volume, -10000 silence; outside that E_INVALIDARG.
    // The volume belongs to the graph and survives every restart of the track. At silence
    // the track runs on its clock with nothing decoded and no audio device held.
    virtual HRESULT put_Volume(LONG volume) = 0;
    virtual HRESULT get_Volume(LONG* volume) = 0;

protected:
    ~IBasicAudio() = default;
};

#define E_ABORT ((HRESULT)0x80004004)
#define COINIT_APARTMENTTHREADED 0x2

// Counted per thread: S_OK for the first call on a thread, S_FALSE after; each call is
// balanced by one CoUninitialize (a surplus CoUninitialize does nothing).
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// Only CLSID_FilterGraph in process, after CoInitialize on this thread (else
// CO_E_NOTINITIALIZED). REGDB_E_CLASSNOTREG when the run has no audio (HostOptions::audio
// false): the game then runs silent. A graph is made whether or not an audio device opens
// (see above). One graph object answers
// IID_IUnknown, IID_IGraphBuilder, IID_IMediaControl, IID_IMediaEventEx, IID_IMediaSeeking
// and IID_IBasicAudio with one shared reference count.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** out);
