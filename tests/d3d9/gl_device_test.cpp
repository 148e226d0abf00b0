// The OpenGL device, headless (SDL's offscreen driver), read back pixel by pixel: point
// sampling, culling by on-screen winding, the less-or-equal depth test, screenshots as
// PNG, and objects or a window that go away in an awkward order.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win/host.h"
#include "platform/win/window.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/test_device.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr int kW = 200, kH = 100;

struct Vertex {
    float x, y, z, u, v;
};

// Identity transforms: positions are already in clip space (x, y in -1..1, depth 0..1).
// Each case runs twice: drawn straight into the window's own buffer, and into framebuffer
// objects (held upside down), as a desktop without the first draws.
class GlDevice : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        SetGlDeviceTestSeam({.framebufferObjects = GetParam()});
        ASSERT_TRUE(test_.CreateInWindow("gl device test", kW, kH, D3DCREATE_SOFTWARE_VERTEXPROCESSING))
            << "no headless window and device";
        EXPECT_EQ(test_.parameters.BackBufferWidth, static_cast<UINT>(kW)) << "size 0 is the client area";
        EXPECT_EQ(test_.parameters.BackBufferHeight, static_cast<UINT>(kH));
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    // The objects a test made go before the device, as in the game.
    void TearDown() override
    {
        for (IUnknown* o : owned) o->Release();
        SetGlDeviceTestSeam({});
    }
    // A rectangle from (x0, y0) to (x1, y1) at depth z, two triangles, clockwise on screen.
    IDirect3DVertexBuffer9* Rect(float x0, float y0, float x1, float y1, float z, bool clockwise = true)
    {
        Vertex cw[6] = {{x0, y1, z, 0, 0}, {x1, y1, z, 1, 0}, {x1, y0, z, 1, 1},
                        {x0, y1, z, 0, 0}, {x1, y0, z, 1, 1}, {x0, y0, z, 0, 1}};
        if (!clockwise) {
            std::swap(cw[1], cw[2]);
            std::swap(cw[4], cw[5]);
        }
        IDirect3DVertexBuffer9* vb = nullptr;
        EXPECT_EQ(
            device->CreateVertexBuffer(sizeof cw, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT, &vb, nullptr),
            S_OK);
        void* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        std::memcpy(data, cw, sizeof cw);
        vb->Unlock();
        owned.push_back(vb);
        return vb;
    }
    IDirect3DTexture9* Texture(const char* name, int w, int h, const std::vector<std::uint32_t>& argb)
    {
        IDirect3DTexture9* t = TextureFromTexels(device, name, w, h, argb, 0xFF0000FF);
        EXPECT_TRUE(t) << name;
        owned.push_back(t);
        return t;
    }
    void Draw(IDirect3DVertexBuffer9* vb, IDirect3DTexture9* texture)
    {
        device->SetTexture(0, texture);
        device->SetStreamSource(0, vb, 0, sizeof(Vertex));
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    }
    void Begin()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
    }
    void End()
    {
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    static Rgb Pixel(int x, int y)
    {
        std::uint8_t c[4] = {};
        EXPECT_TRUE(ReadLastFramePixel(x, y, c));
        return {c[0], c[1], c[2]};
    }

    const HeadlessHost host_;
    TestDevice test_;
    HWND& window = test_.window;
    IDirect3DDevice9*& device = test_.device;
    std::vector<IUnknown*> owned;
};

TEST_P(GlDevice, TexturesArePointSampled)
{
    IDirect3DTexture9* redGreen = Texture("red_green.bmp", 2, 1, {0xFFFF0000, 0xFF00FF00});
    IDirect3DVertexBuffer9* full = Rect(-1, -1, 1, 1, 0.5f);
    Begin();
    Draw(full, redGreen);
    End();
    for (int x = 0; x < kW; ++x) {
        const Rgb expected = x < kW / 2 ? kRed : kGreen;
        ASSERT_EQ(Pixel(x, kH / 2), expected) << "column " << x << ": no blend between texels";
    }
}

// Texel queries read the texture as loaded, of either texture in turn, top row first,
// keyed texels transparent black: a large one from GL, a small one from the atlas page's
// copy.
TEST_P(GlDevice, TexelsAreReadBackFromTheTextureAsLoaded)
{
    std::vector<std::uint32_t> a(150 * 2, 0xFF405060);
    a[0] = 0xFFFF0000, a[1] = 0xFF0000FF, a[2] = 0xFF102030, a[150] = 0xFF00FF00, a[299] = 0xFFFFFFFF;
    const std::vector<std::uint32_t> b = {0xFF0000FF, 0xFF804020};
    IDirect3DTexture9* ta = Texture("texels_a.bmp", 150, 2, a);
    IDirect3DTexture9* tb = Texture("texels_b.bmp", 1, 2, b);
    const auto expect = [](IDirect3DTexture9* t, int w, const std::vector<std::uint32_t>& argb) {
        for (int i = 0; i < static_cast<int>(argb.size()); ++i) {
            std::uint8_t c[4] = {};
            ASSERT_TRUE(TextureTexel(t, i % w, i / w, c));
            const std::uint32_t keyed = argb[i] == 0xFF0000FF ? 0 : argb[i];
            EXPECT_EQ(c[0], (keyed >> 16) & 0xff) << "texel " << i;
            EXPECT_EQ(c[1], (keyed >> 8) & 0xff) << "texel " << i;
            EXPECT_EQ(c[2], keyed & 0xff) << "texel " << i;
            EXPECT_EQ(c[3], keyed >> 24) << "texel " << i;
        }
    };
    expect(ta, 150, a);
    expect(tb, 1, b);
    expect(ta, 150, a);
    std::uint8_t c[4];
    EXPECT_FALSE(TextureTexel(ta, 150, 0, c));
    EXPECT_FALSE(TextureTexel(tb, 1, 0, c));
}

// Small bitmaps share one atlas page and identical ones one texture; each is still drawn
// as a texture of its own would be, wrapping included, and more than the page holds get
// textures of their own.
TEST_P(GlDevice, SmallTexturesDrawAsTexturesOfTheirOwn)
{
    IDirect3DTexture9* redGreen = Texture("wrap.bmp", 2, 1, {0xFFFF0000, 0xFF00FF00});
    IDirect3DTexture9* again = Texture("wrap_again.bmp", 2, 1, {0xFFFF0000, 0xFF00FF00});
    // Twice across: u from 0 to 2 repeats the two texels.
    Vertex twice[6] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 2, 0},  {1, -1, 0.5f, 2, 1},
                       {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 2, 1}, {-1, -1, 0.5f, 0, 1}};
    IDirect3DVertexBuffer9* vb = Rect(-1, -1, 1, 1, 0.5f);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, twice, sizeof twice);
    vb->Unlock();
    for (IDirect3DTexture9* t : {redGreen, again}) {
        Begin();
        Draw(vb, t);
        End();
        for (int x = 0; x < kW; x += 5)
            ASSERT_EQ(Pixel(x, kH / 2), (x / (kW / 4)) % 2 == 0 ? kRed : kGreen) << "column " << x;
    }
    IDirect3DVertexBuffer9* full = Rect(-1, -1, 1, 1, 0.5f);
    std::vector<IDirect3DTexture9*> many;
    for (int i = 0; i < 80; ++i) {
        const std::uint32_t colour = 0xFF000000 | (i * 3) << 16 | (255 - i * 3) << 8 | 0x40;
        many.push_back(Texture(("many" + std::to_string(i) + ".bmp").c_str(), 52, 52,
                               std::vector<std::uint32_t>(52 * 52, colour)));
    }
    const auto expectDrawn = [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            Begin();
            Draw(full, many[i]);
            End();
            const Rgb colour{i * 3, 255 - i * 3, 0x40};
            ASSERT_EQ(Pixel(kW / 2, kH / 2), colour) << "bitmap " << i;
            ASSERT_EQ(Pixel(0, 0), colour) << "bitmap " << i;
            ASSERT_EQ(Pixel(kW - 1, kH - 1), colour) << "bitmap " << i;
        }
    };
    expectDrawn(0, 80);
    // Gone textures leave their bitmaps in the page until new ones need the room.
    for (int i = 0; i < 40; ++i) {
        owned.erase(std::find(owned.begin(), owned.end(), many[i]));
        many[i]->Release();
    }
    for (int i = 0; i < 40; ++i) {
        const std::uint32_t colour = 0xFF000000 | (i * 3) << 16 | (255 - i * 3) << 8 | 0x40;
        many[i] = Texture(("again" + std::to_string(i) + ".bmp").c_str(), 52, 52,
                          std::vector<std::uint32_t>(52 * 52, colour | 0x01));
    }
    for (int i = 0; i < 40; ++i) {
        Begin();
        Draw(full, many[i]);
        End();
        ASSERT_EQ(Pixel(kW / 2, kH / 2), (Rgb{i * 3, 255 - i * 3, 0x41})) << "new bitmap " << i;
    }
    expectDrawn(40, 80);
}

// Textures of the same bitmap share one GL texture; the one that stays draws on after the
// other is released, for a bitmap of its own and for one in the atlas page.
TEST_P(GlDevice, ABitmapSharedByTwoTexturesOutlivesTheReleaseOfOne)
{
    IDirect3DVertexBuffer9* full = Rect(-1, -1, 1, 1, 0.5f);
    for (const int size : {256, 8}) {
        SCOPED_TRACE(std::to_string(size) + " texels square");
        const std::vector<std::uint32_t> red(static_cast<std::size_t>(size) * size, 0xFFFF0000);
        IDirect3DTexture9* first =
            Texture(("shared_a" + std::to_string(size) + ".bmp").c_str(), size, size, red);
        IDirect3DTexture9* second =
            Texture(("shared_b" + std::to_string(size) + ".bmp").c_str(), size, size, red);
        owned.erase(std::find(owned.begin(), owned.end(), first));
        first->Release();
        // Another bitmap may now take whatever the released one gave up.
        IDirect3DTexture9* green = Texture(("shared_c" + std::to_string(size) + ".bmp").c_str(), size, size,
                                           std::vector<std::uint32_t>(red.size(), 0xFF00FF00));
        for (IDirect3DTexture9* t : {second, green}) {
            Begin();
            Draw(full, t);
            End();
            EXPECT_EQ(Pixel(kW / 2, kH / 2), t == second ? kRed : kGreen);
        }
    }
}

TEST_P(GlDevice, CullingFollowsTheOnScreenWinding)
{
    struct Case {
        DWORD cull;
        bool clockwise;
        bool shown;
    };
    const Case cases[] = {
        {D3DCULL_CCW, true, true}, {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
        {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true},
    };
    for (const Case& c : cases) {
        IDirect3DVertexBuffer9* vb = Rect(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, c.clockwise);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        Begin();
        Draw(vb, nullptr);
        End();
        EXPECT_EQ(Pixel(kW / 2, kH / 2), c.shown ? kWhite : kBlack)
            << "cull " << c.cull << (c.clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_P(GlDevice, DepthTestIsLessOrEqualAndCanBeSwitchedOff)
{
    IDirect3DTexture9* red = Texture("red.bmp", 1, 1, {0xFFFF0000});
    IDirect3DTexture9* green = Texture("green.bmp", 1, 1, {0xFF00FF00});
    struct Case {
        const char* what;
        float redZ, greenZ;  // red drawn first
        DWORD zEnable;
        Rgb seen;
    };
    const Case cases[] = {
        {"same depth: the later one covers", 0.5f, 0.5f, D3DZB_TRUE, kGreen},
        {"later one behind is hidden", 0.3f, 0.6f, D3DZB_TRUE, kRed},
        {"later one in front covers", 0.6f, 0.3f, D3DZB_TRUE, kGreen},
        {"no depth test: draw order only", 0.3f, 0.6f, D3DZB_FALSE, kGreen},
    };
    for (const Case& c : cases) {
        IDirect3DVertexBuffer9* a = Rect(-1, -1, 1, 1, c.redZ);
        IDirect3DVertexBuffer9* b = Rect(-1, -1, 1, 1, c.greenZ);
        device->SetRenderState(D3DRS_ZENABLE, c.zEnable);
        Begin();
        Draw(a, red);
        Draw(b, green);
        End();
        EXPECT_EQ(Pixel(kW / 2, kH / 2), c.seen) << c.what;
    }
}

TEST_P(GlDevice, ScreenshotIsThePresentedFrameAsPng)
{
    const std::string path = testbmp::ScratchPath("shot.png");
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(EncodeLastFramePng(&bytes)) << "nothing presented yet";
    // Left half green, right half black.
    IDirect3DTexture9* green = Texture("green2.bmp", 1, 1, {0xFF00FF00});
    IDirect3DVertexBuffer9* left = Rect(-1, -1, 0, 1, 0.5f);
    Begin();
    Draw(left, green);
    End();
    // Building the next frame leaves the presented one readable.
    Begin();
    ASSERT_TRUE(EncodeLastFramePng(&bytes));
    End();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    ASSERT_EQ(std::fclose(out), 0);

    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    EXPECT_EQ(png_get_image_width(png, info), static_cast<png_uint_32>(kW));
    EXPECT_EQ(png_get_image_height(png, info), static_cast<png_uint_32>(kH));
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
    png_bytepp rows = png_get_rows(png, info);
    const png_bytep top = rows[0];
    EXPECT_EQ((Rgb{top[0], top[1], top[2]}), kGreen) << "top-left";
    const png_bytep right = rows[kH - 1] + (kW - 1) * 3;
    EXPECT_EQ((Rgb{right[0], right[1], right[2]}), kBlack) << "bottom-right";
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
}

TEST_P(GlDevice, ObjectsOutlivingTheDeviceOrTheWindowAreSafe)
{
    IDirect3DTexture9* green = Texture("green3.bmp", 1, 1, {0xFF00FF00});
    IDirect3DVertexBuffer9* vb = Rect(-1, -1, 1, 1, 0.5f);
    Begin();
    Draw(vb, green);
    End();
    // The window goes first: the device draws nothing from then on.
    DestroyMainWindow(window);
    window = nullptr;
    Begin();
    Draw(vb, green);
    End();
    std::uint8_t c[4];
    EXPECT_FALSE(ReadLastFramePixel(0, 0, c));
    IDirect3DVertexBuffer9* late = nullptr;
    EXPECT_LT(device->CreateVertexBuffer(120, 0, 0x102, D3DPOOL_DEFAULT, &late, nullptr), 0);
    // Then the device, before the objects it made.
    device->Release();
    device = nullptr;
    void* data = nullptr;
    EXPECT_EQ(vb->Lock(0, 0, &data, 0), S_OK);
    vb->Unlock();
}

INSTANTIATE_TEST_SUITE_P(BackBuffers, GlDevice, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FramebufferObjects" : "WindowsOwnBuffer";
                         });

TEST(GlDeviceOwnSize, BackBufferOfItsOwnSizeIsDrawnAndRead)
{
    ChooseHost({.headless = true, .paced = false});
    HWND window = CreateMainWindow("gl own size test", kW, kH);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    p.Windowed = TRUE;
    p.BackBufferWidth = 64;  // not the client area: drawn apart from the window
    p.BackBufferHeight = 32;
    p.EnableAutoDepthStencil = TRUE;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &p, &device), S_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const Vertex left[3] = {{-1, 1, 0.5f, 0, 0}, {0, 1, 0.5f, 0, 0}, {-1, -1, 0.5f, 0, 0}};
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof left, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT, &vb, nullptr), S_OK);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, left, sizeof left);
    vb->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device->BeginScene();
    device->SetStreamSource(0, vb, 0, sizeof(Vertex));
    device->SetFVF(D3DFVF_XYZ);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    std::vector<std::uint8_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadLastFrame(&frame, &w, &h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ((Rgb{frame[0], frame[1], frame[2]}), kWhite) << "top-left, inside the triangle";
    const std::size_t last = (static_cast<std::size_t>(h) * w - 1) * 4;
    EXPECT_EQ((Rgb{frame[last], frame[last + 1], frame[last + 2]}), (Rgb{0, 0, 255})) << "cleared blue";
    vb->Release();
    device->Release();
    d3d->Release();
    DestroyMainWindow(window);
}

TEST(GlDeviceWithoutWindow, CreateDeviceFails)
{
    ChooseHost({.headless = true});
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    p.Windowed = TRUE;
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_LT(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device), 0);
    EXPECT_EQ(device, nullptr);
    d3d->Release();
    EXPECT_EQ(LiveDirect3DObjects(), 0);
}

}  // namespace
