// Internal to platform/d3d9: what turns recorded frames into pixels. The device validates
// the calls, keeps the state and the resources' lifetimes and records each frame; at
// Present it hands the frame to its renderer whole. The plain renderer
// (d3d9_plain_renderer.cpp) draws every frame as recorded; the fast one (fast/) may skip a
// frame equal to the last it drew, or draw only what changed. The recording device has none.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/internal/d3d9_frame.h"

namespace d3d9 {

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    // Each texture and buffer is made here once, and released once: when it goes, or when
    // the device does. A texture's texels may be taken (its rgba emptied) on upload.
    virtual bool UploadTexture(Texture* texture) = 0;
    virtual void ReleaseTexture(Texture* texture) = 0;
    virtual bool CreateBuffer(VertexBuffer* buffer) = 0;
    virtual void UploadBuffer(VertexBuffer* buffer) = 0;  // after each Unlock
    virtual void ReleaseBuffer(VertexBuffer* buffer) = 0;

    // Draws the frame; false when it equals the last one drawn, which the target still
    // shows, and nothing was drawn. Then shows what was drawn, at the pace.
    virtual bool DrawFrame(const Frame& frame) = 0;
    virtual void ShowFrame() = 0;

    // The last shown frame, rows top to bottom, R, G, B, A; false before the first.
    virtual bool ReadFrame(std::vector<std::uint8_t>* rgba, int* width, int* height) = 0;
    // One pixel of it, x right and y down from the top-left corner.
    virtual bool ReadPixel(int x, int y, std::uint8_t rgba[4]) = 0;
    // One texel of a texture whose texels it took on upload, from wherever it keeps them
    // (a texture that keeps its own is read from those).
    virtual bool ReadTexel(const Texture*, int, int, std::uint8_t[4]) { return false; }

    // The device this renderer draws for, set when the device takes it: a renderer whose
    // window goes detaches the device's resources while its context still exists.
    DeviceCore* device = nullptr;
};

// The renderer alive now, as the captures read it (d3d9_capture.cpp): one at a time,
// each registering itself.
FrameRenderer* LiveRenderer();
void SetLiveRenderer(FrameRenderer* renderer);

}  // namespace d3d9
