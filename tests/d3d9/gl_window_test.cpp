// The OpenGL device on a visible window (on a private X server): each presented frame is swapped
// to the window and stays readable afterwards, and Present keeps its pace where the
// display ignores the swap interval.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win/host.h"
#include "tests/support/test_device.h"

namespace {

TEST(GlWindow, PresentedFramesStayReadableAndPaced)
{
    ChooseHost({.headless = false, .paced = true});
    TestDevice test;
    ASSERT_TRUE(test.CreateInWindow("gl window test", 160, 120)) << "no window and device on the X server";
    IDirect3DDevice9* device = test.device;

    const D3DCOLOR colors[] = {0xFF204080, 0xFF00FF00, 0xFFFF0000};
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 12; ++frame) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colors[frame % 3], 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        std::uint8_t c[4] = {};
        ASSERT_TRUE(ReadLastFramePixel(80, 60, c));
        EXPECT_EQ(c[0], (colors[frame % 3] >> 16) & 0xff) << "frame " << frame;
        EXPECT_EQ(c[1], (colors[frame % 3] >> 8) & 0xff) << "frame " << frame;
        EXPECT_EQ(c[2], colors[frame % 3] & 0xff) << "frame " << frame;
    }
    // Eleven paced intervals take at least about 11/60 s, however fast the swaps return.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 170);
}

}  // namespace
