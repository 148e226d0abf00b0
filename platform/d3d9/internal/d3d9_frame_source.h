// Internal to platform/d3d9: the OpenGL device alive now, whichever renderer it is, as the
// captures read it (d3d9_gl_capture.cpp). One at a time; each device registers itself.
#pragma once

#include <cstdint>
#include <vector>

namespace d3d9 {

class FrameSource {
public:
    // The last presented frame, rows top to bottom, R, G, B, A; false before the first.
    virtual bool ReadFrame(std::vector<std::uint8_t>* rgba, int* width, int* height) = 0;
    // One pixel of it, x right and y down from the top-left corner.
    virtual bool ReadPixel(int x, int y, std::uint8_t rgba[4]) = 0;

protected:
    ~FrameSource() = default;
};

FrameSource* LiveFrameSource();
void SetLiveFrameSource(FrameSource* source);

}  // namespace d3d9
