// The filter graph object behind CLSID_FilterGraph. Internal to the stand-in: the game
// reaches it only through CoCreateInstance.
#pragma once

#include "platform/dshow/dshow.h"

// Makes a graph and hands out the interface riid with one reference. Fails with
// E_NOINTERFACE for an interface it lacks; an audio device is not needed.
HRESULT CreateFilterGraph(REFIID riid, void** out);
