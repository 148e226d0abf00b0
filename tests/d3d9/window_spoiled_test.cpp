// The OpenGL device on the main window (SDL's offscreen driver): an unchanged frame is
// skipped until the desktop says the window's contents may be spoiled; then the next one
// is drawn, and a skipped frame still reads back as the last drawn one.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win/host.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/window.h"
#include "platform/win/windows_api.h"
#include "tests/support/test_device.h"

namespace {

class SpoiledWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.CreateInWindow("spoiled window test", 64, 48)) << "no headless window and device";
        window_ = test_.window;
        device_ = test_.device;
        Pump();
    }
    // Every waiting message, as the frame loop's last step has them.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    void PushWindowEvent(Uint8 which)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        event.window.windowID = SDL_GetWindowID(SdlWindowOf(window_));
        SDL_PushEvent(&event);
    }
    // A frame of one colour; true when it was drawn.
    bool Present(D3DCOLOR color)
    {
        const long long drawn = FramesDrawn();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
        device_->BeginScene();
        device_->EndScene();
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        return FramesDrawn() > drawn;
    }

    HWND window_ = nullptr;
    const HeadlessHost host_;
    TestDevice test_;
    IDirect3DDevice9* device_ = nullptr;
};

TEST_F(SpoiledWindow, EventsThatMaySpoilTheContentsMakeTheNextFrameDrawn)
{
    struct Case {
        const char* what;
        Uint8 event;
        bool spoils;
    };
    const Case cases[] = {
        {"exposed", SDL_WINDOWEVENT_EXPOSED, true},
        {"shown", SDL_WINDOWEVENT_SHOWN, true},
        {"restored", SDL_WINDOWEVENT_RESTORED, true},
        {"moved", SDL_WINDOWEVENT_MOVED, true},
        {"resized", SDL_WINDOWEVENT_RESIZED, true},
        {"size changed", SDL_WINDOWEVENT_SIZE_CHANGED, true},
        {"moved to another display", SDL_WINDOWEVENT_DISPLAY_CHANGED, true},
        {"focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"pointer entered", SDL_WINDOWEVENT_ENTER, false},
    };
    ASSERT_TRUE(Present(0xff204080));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(Present(0xff204080));
        PushWindowEvent(c.event);
        Pump();
        EXPECT_EQ(Present(0xff204080), c.spoils);
        EXPECT_FALSE(Present(0xff204080)) << "once drawn, skipped again";
    }
}

TEST_F(SpoiledWindow, ASkippedFrameReadsBackAsTheLastDrawnOne)
{
    ASSERT_TRUE(Present(0xff00ff00));
    ASSERT_TRUE(Present(0xffff0000));
    ASSERT_FALSE(Present(0xffff0000));
    std::uint8_t rgba[4] = {};
    ASSERT_TRUE(ReadLastFramePixel(10, 10, rgba));
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[2], 0);
}

}  // namespace
