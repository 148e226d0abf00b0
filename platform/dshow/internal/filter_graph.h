// The filter graph object behind CLSID_FilterGraph. Internal to the stand-in: the game
// reaches it only through CoCreateInstance.
#pragma once

#include "platform/dshow/dshow.h"

// Makes a graph and hands out the interface riid with one reference. Fails with E_FAIL
// when no audio device can be opened and E_NOINTERFACE for an interface it lacks.
HRESULT CreateFilterGraph(REFIID riid, void** out);
