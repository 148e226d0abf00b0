// The OpenGL backend (being written): no device yet.
#include "platform/d3d9/d3d9_backends.h"
#include "platform/d3d9/d3d9_capture.h"

namespace d3d9 {
HRESULT CreateGlDevice(HWND, D3DPRESENT_PARAMETERS*, IDirect3DDevice9** device)
{
    *device = nullptr;
    return D3DERR_NOTAVAILABLE;
}
}  // namespace d3d9

bool SaveLastFramePng(const char*) { return false; }
bool ReadLastFramePixel(int, int, std::uint8_t*) { return false; }
bool ReadLastFrame(std::vector<std::uint8_t>*, int*, int*) { return false; }
