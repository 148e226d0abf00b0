// The recording device: the device core with its call log switched on and no renderer,
// and the log of d3d9_recording.h.
#include "platform/d3d9/d3d9_recording.h"

#include <cstring>

#include "platform/d3d9/internal/d3d9_backends.h"
#include "platform/d3d9/internal/d3d9_objects.h"

namespace d3d9 {

namespace {

// One log and one set of parameters serve the whole process, not one per device; making a device
// here does not empty the log.
std::vector<RecordedCall> calls;
D3DPRESENT_PARAMETERS lastParams{};

}  // namespace

// The object is kept as a bare address with no reference taken, so it may outlive what it points
// to: compare it, don't follow it.
void AppendRecordedCall(const char* text, const D3DMATRIX* matrix, const void* object)
{
    RecordedCall call;
    call.text = text;
    if (matrix)
        call.matrix = *matrix;
    else
        std::memset(&call.matrix, 0, sizeof call.matrix);
    call.object = object;
    calls.push_back(std::move(call));
}

HRESULT CreateRecordingDevice(D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    // Copied by value, so the caller's later changes don't show; params must not be null.
    lastParams = *params;
    *device = new DeviceCore(true, params->EnableAutoDepthStencil != FALSE, nullptr);
    return S_OK;
}

}  // namespace d3d9

// This is the live log, so a later append or clear can invalidate references to its elements.
const std::vector<RecordedCall>& RecordedCalls()
{
    return d3d9::calls;
}

void ClearRecordedCalls()
{
    d3d9::calls.clear();
}

std::vector<std::string> RecordedCallTexts()
{
    std::vector<std::string> texts;
    texts.reserve(d3d9::calls.size());
    for (const RecordedCall& call : d3d9::calls) texts.push_back(call.text);
    return texts;
}

const D3DPRESENT_PARAMETERS& RecordedPresentParameters()
{
    return d3d9::lastParams;
}
