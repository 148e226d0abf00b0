// The fast renderer's last presented frame read back from its back buffer, for the
// captures (d3d9_capture.cpp).
#include <cstring>

#include "platform/d3d9/fast/d3d9_gl.h"

namespace d3d9 {

void GlDevice::BindFrameForReading()
{
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadBuffer(framebuffer_ ? GL_COLOR_ATTACHMENT0 : GL_BACK);
}

bool GlDevice::ReadFrame(std::vector<std::uint8_t>* rgba, int* width, int* height)
{
    if (lost_ || !hasFrame_) return false;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    rgba->resize(row * height_);
    BindFrameForReading();
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    // GL's rows run bottom to top, but for the frame held upside down.
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < (upsideDown_ ? 0 : height_ / 2); ++y) {
        std::uint8_t* top = rgba->data() + y * row;
        std::uint8_t* bottom = rgba->data() + (height_ - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    // The back buffer is X8R8G8B8: it has no alpha to show.
    for (std::size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
    *width = width_;
    *height = height_;
    return true;
}

bool GlDevice::ReadPixel(int x, int y, std::uint8_t rgba[4])
{
    if (lost_ || !hasFrame_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    BindFrameForReading();
    glReadPixels(x, upsideDown_ ? y : height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    rgba[3] = 255;
    return true;
}

}  // namespace d3d9
