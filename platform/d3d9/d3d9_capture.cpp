// Reading back the last presented frame from the live renderer, and writing it as PNG
// with libpng.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/internal/d3d9_frame_renderer.h"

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
