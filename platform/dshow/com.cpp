// COM's entry points for the one class we serve: the per-thread initialisation count and
// CoCreateInstance of the filter graph.
#include "platform/dshow/dshow.h"
#include "platform/dshow/internal/audio_output.h"
#include "platform/dshow/internal/filter_graph.h"

namespace {
thread_local int comInitCount = 0;
}  // namespace

HRESULT CoInitialize(void*)
{
    // S_FALSE, as COM answers, when this thread had it initialised already; every call
    // (S_FALSE included) is balanced by one CoUninitialize.
    return comInitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (comInitCount > 0) --comInitCount;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (comInitCount == 0) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    // A run without audio has no filter graph class at all, as a machine without DirectShow.
    if (!(clsid == CLSID_FilterGraph) || !(context & CLSCTX_INPROC_SERVER) || !ChosenAudioOutput().graphs)
        return REGDB_E_CLASSNOTREG;
    return CreateFilterGraph(riid, out);
}
