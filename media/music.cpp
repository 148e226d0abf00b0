// The background music: the filter graph StartMusic builds for "MP3\test.mp3", restarted
// from the beginning whenever it reports the end of the track, muted and unmuted by the M
// key and the sound button, and released by the close button and the close box.
#include <string>

#include "game/sudoku_game.h"
#include "platform/dshow/dshow.h"
#include "platform/win/afx.h"
#include "platform/win/text_encoding.h"
#include "render/scene_layout.h"

void CSudokuGame::StartMusic()
{
    CoInitialize(nullptr);
    musicComInitialized = true;

    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graphBuilder)))) {
        graphBuilder = nullptr;
        return;
    }
    if (FAILED(graphBuilder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&mediaControl))))
        mediaControl = nullptr;
    if (FAILED(graphBuilder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&mediaEvent))))
        mediaEvent = nullptr;

    // MediaPath holds the file system's bytes, UTF-8 on this host; a malformed sequence
    // becomes U+FFFD, so the file is not found and the game runs silent, as for any
    // unplayable file.
    const std::wstring path = Utf8ToWide(MediaPath(kMusicFile).str());
    graphBuilder->RenderFile(path.c_str(), nullptr);

    if (FAILED(graphBuilder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&mediaSeeking))))
        mediaSeeking = nullptr;
    if (mediaSeeking) {
        if (mediaSeeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME) == S_OK)
            mediaSeeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
        else
            AfxMessageBox("Zeitformat wird nicht unterst\xfctzt", MB_OK);
    }

    if (mediaEvent)
        mediaEvent->SetNotifyWindow(reinterpret_cast<OAHWND>(window ? window->m_hWnd : nullptr),
                                    static_cast<LONG>(WM_GRAPHNOTIFY), 0);
}

void CSudokuGame::RestartMusic()
{
    if (mediaSeeking) {
        LONGLONG start = 0;
        mediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    if (mediaControl) mediaControl->Run();
}

void CSudokuGame::OnGraphNotify()
{
    if (!mediaEvent) return;
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (SUCCEEDED(mediaEvent->GetEvent(&code, &param1, &param2, 0))) {
        mediaEvent->FreeEventParams(code, param1, param2);
        if (code == EC_COMPLETE) RestartMusic();
    }
}

void CSudokuGame::ToggleMusic()
{
    if (!graphBuilder) return;
    IBasicAudio* audio = nullptr;
    if (FAILED(graphBuilder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)))) return;
    // Unmuting is always full volume: the volume before the mute is not kept.
    if (musicMuted) {
        audio->put_Volume(0);
        musicMuted = false;
    } else {
        audio->put_Volume(-10000);
        musicMuted = true;
    }
    audio->Release();
}

// Safe to run twice (the close button, then the close box in the same frame): the second
// run finds nothing to release and leaves COM as balanced as the first one did.
void CSudokuGame::ReleaseMusic()
{
    if (mediaControl) mediaControl->Release();
    if (mediaEvent) mediaEvent->Release();
    if (graphBuilder) graphBuilder->Release();
    if (mediaSeeking) mediaSeeking->Release();
    mediaControl = nullptr;
    mediaEvent = nullptr;
    graphBuilder = nullptr;
    mediaSeeking = nullptr;
    if (musicComInitialized) {
        CoUninitialize();
        musicComInitialized = false;
    }
}
