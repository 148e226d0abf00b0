// The real input path: SDL key and button events, seen as they enter the queue, reach
// the keyboard and mouse wrappers at the right codes, and quick taps survive until a
// frame has read them, whoever drains the queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "input/key_input.h"
#include "platform/dinput/dinput_frame.h"
#include "platform/dinput/dinput_script.h"
#include "platform/dinput/dinput_test_seam.h"
#include "platform/win/host.h"
#include "platform/win/win_script.h"
#include "tests/dinput/game_keys.h"

namespace {

// Pushes SDL key and button events into the queue and reads them back through the keyboard and
// mouse wrappers. SDL is started once for the whole suite, while each test resets the input state
// and initialises its wrappers again. A test pushes events, reads, then calls DInputEndFrame,
// which is the step that lets go of a tap already read. The queue and the input state are shared
// between tests, so teardown clears both.
class SdlInput : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before SDL_Init, which picks the video driver. The 1 overrides a value already
        // in the environment, so the suite needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        // Headless without a script: no desktop to lose the focus to.
        ChooseHost({.headless = true});
        ResetScriptSeams();
        ResetDInputTestSeam();
        ASSERT_TRUE(keyboard.Init(nullptr));
        ASSERT_TRUE(mouse.Init(nullptr));
    }
    void TearDown() override
    {
        // SDL stays up between tests, so events still queued here would otherwise be there for the
        // next one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ResetDInputTestSeam();
        ChooseHost(HostOptions{});
    }

    static void PushKey(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. The
        // ASSERT leaves just this helper, and the calling test carries on.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void PushButton(Uint8 button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.button = button;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Someone else pumps and drains the queue before the game's next frame.
    static void DrainQueue()
    {
        // The events are thrown away without being handed to anyone, so a press can be seen later
        // only if it was noted on its way into the queue.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Goes through all 256 key codes, so a count of 1 beside the expected key being down rules out
    // a second code for the same key.
    int KeysDown()
    {
        int count = 0;
        for (int code = 0; code < 256; ++code) count += keyboard.IsKeyDown(code) ? 1 : 0;
        return count;
    }

    CKeyInput keyboard;
    CMouseInput mouse;
};

TEST_F(SdlInput, EveryGameKeyReadsAtItsCodeAndNowhereElse)
{
    // The codes as the game's key table names them.
    EXPECT_EQ(DIK_F, 0x21);
    EXPECT_EQ(DIK_C, 0x2E);
    EXPECT_EQ(DIK_9, 0x0A);
    EXPECT_EQ(DIK_DOWN, 0xD0);
    for (const GameKey& key : kGameKeys) {
        SCOPED_TRACE(SDL_GetScancodeName(key.scancode));
        PushKey(key.scancode, true);
        EXPECT_TRUE(keyboard.IsKeyDown(key.dik));
        EXPECT_EQ(KeysDown(), 1);
        // The press was read in this frame, so a release now would not show until the frame ends.
        // Ending it first lets the release show at once.
        DInputEndFrame();
        PushKey(key.scancode, false);
        EXPECT_FALSE(keyboard.IsKeyDown(key.dik));
        DInputEndFrame();
    }
}

TEST_F(SdlInput, KeypadDigitsDoNotReadAsMainBlockDigits)
{
    const SDL_Scancode keypad[] = {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                   SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6,
                                   SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
    for (SDL_Scancode scancode : keypad) PushKey(scancode, true);
    for (int dik = DIK_1; dik <= DIK_9; ++dik) EXPECT_FALSE(keyboard.IsKeyDown(dik)) << dik;
    // Shows that the keypad presses did arrive, at codes of their own, so the checks above do not
    // pass merely because nothing came in.
    EXPECT_TRUE(keyboard.IsKeyDown(DIK_NUMPAD1));
    EXPECT_TRUE(keyboard.IsKeyDown(DIK_NUMPAD9));
}

TEST_F(SdlInput, TapBetweenFramesReadsDownForExactlyOneFrame)
{
    PushKey(SDL_SCANCODE_5, true);
    PushKey(SDL_SCANCODE_5, false);
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    DrainQueue();
    for (int test = 0; test < 3; ++test) {  // the game tests a key several times a frame
        // Reading does not use up the tap: each pass must see it, and only the end of the frame
        // drops it.
        EXPECT_TRUE(keyboard.IsKeyDown(DIK_5)) << test;
        EXPECT_TRUE(mouse.IsButtonDown(0)) << test;
    }
    DInputEndFrame();
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_5));
    EXPECT_FALSE(mouse.IsButtonDown(0));
}

TEST_F(SdlInput, HeldKeyReadsDownUntilReleasedAndRepeatsAddNothing)
{
    PushKey(SDL_SCANCODE_UP, true);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(keyboard.IsKeyDown(DIK_UP)) << frame;
        DInputEndFrame();
        // Were the repeat taken as a new press, the last one would form an unread tap with the
        // release below, and the key would still read down in the final check.
        PushKey(SDL_SCANCODE_UP, true, true);  // the desktop's auto-repeat
    }
    PushKey(SDL_SCANCODE_UP, false);
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_UP));
}

TEST_F(SdlInput, MouseButtonsInStateOrder)
{
    // The position in this array is the index the wrapper uses. SDL numbers the middle button 2
    // and the right one 3, so the two orders differ and a plain subtraction would swap them.
    const Uint8 buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (int b = 0; b < 4; ++b) {
        PushButton(buttons[b], true);
        for (int other = 0; other < 4; ++other) EXPECT_EQ(mouse.IsButtonDown(other), other == b) << b;
        PushButton(buttons[b], false);
        // The press was read in this frame and lasts until its end; without this call the button
        // would still be down while the next one is checked.
        DInputEndFrame();
    }
    PushButton(SDL_BUTTON_X2, true);
    // X2 must not show up at any of the four indices above, nor at index 4, one past them.
    for (int b = 0; b < 5; ++b) EXPECT_FALSE(mouse.IsButtonDown(b)) << b;
}

TEST_F(SdlInput, ScriptedRunIgnoresTheDesktop)
{
    // Switched after the wrappers were initialised, so the change has to work on devices already
    // in use. The pushes still succeed; what must not happen is that they read as down.
    ChooseHost({.headless = true, .scripted = true});
    PushKey(SDL_SCANCODE_F, true);
    PushButton(SDL_BUTTON_RIGHT, true);
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_F));
    EXPECT_FALSE(mouse.IsButtonDown(1));
}

}  // namespace
