// Reading back the last presented frame from the live renderer (the fast one's back
// buffer here), and writing it as PNG with libpng.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/fast/d3d9_gl.h"

namespace d3d9 {

namespace {
FrameRenderer* liveRenderer = nullptr;
}  // namespace

FrameRenderer* LiveRenderer()
{
    return liveRenderer;
}

void SetLiveRenderer(FrameRenderer* renderer)
{
    liveRenderer = renderer;
}

// With framebuffer objects as the back buffer, framebuffer_ is nonzero and the frame is its colour
// attachment; when it is 0, binding it selects the window's own buffers, where the frame lies in
// GL_BACK.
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

namespace {

// libpng reports errors by longjmp; nothing here needs unwinding. The PNG is made in
// memory: where it goes, and how a failed write leaves that place, is the caller's.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

bool EncodePng(std::vector<std::uint8_t>* out, const std::vector<std::uint8_t>& rgba, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = &rgba[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) std::memcpy(&rgb[x * 3], in + x * 4, 3);
        png_write_row(png, rgb.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool ReadLastFrame(std::vector<std::uint8_t>* rgba, int* width, int* height)
{
    d3d9::FrameRenderer* device = d3d9::LiveRenderer();
    return device && rgba && width && height && device->ReadFrame(rgba, width, height);
}

bool ReadLastFramePixel(int x, int y, std::uint8_t rgba[4])
{
    d3d9::FrameRenderer* device = d3d9::LiveRenderer();
    return device && device->ReadPixel(x, y, rgba);
}

bool EncodeLastFramePng(std::vector<std::uint8_t>* png)
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!png || !ReadLastFrame(&rgba, &width, &height)) return false;
    png->clear();
    return EncodePng(png, rgba, width, height);
}
