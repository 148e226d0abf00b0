// The frames that pass at rest are run once the rest has woken, after the fact: whatever
// ended the rest (a key, a click, a message) came after them, so while they run the
// platform must answer as it did before it came, or a key held at the wake would act in
// every one of them (a held arrow key moving the cursor once per ninth frame of a long
// rest, all at once).
#include <gtest/gtest.h>

#include "input/key_input.h"
#include "platform/dinput/dinput_script.h"
#include "platform/win/rest.h"
#include "platform/win/win_script.h"
#include "platform/win/windows_api.h"
#include "scripted_input_fixture.h"

namespace {

class RestFramesTest : public ScriptedInput {
protected:
    void SetUp() override
    {
        ScriptedInput::SetUp();
        ChooseHost({.paced = false, .scripted = true});  // an unpaced rest passes its frames at once
        ASSERT_TRUE(keyboard_.Init(nullptr));
        ASSERT_TRUE(mouse_.Init(nullptr));
        Drain();
        // A rest follows only a frame that repeated the one drawn before it.
        RestFrames(
            1, [](void*, DWORD) { return true; }, nullptr);
    }
    void TearDown() override { Drain(); }

    static void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // What each frame that passed saw, after input and a message came during the first one.
    struct Seen {
        RestFramesTest* test;
        int frames = 0;
        int keyDown = 0, buttonDown = 0, messages = 0, cursorMoved = 0;
        int stopAfter = 1000;
    };
    static bool PassFrame(void* context, DWORD)
    {
        Seen& seen = *static_cast<Seen*>(context);
        if (++seen.frames == 1) {
            ScriptSetKey(DIK_DOWN, true);
            ScriptSetButton(0, true);
            ScriptSetCursor(300, 200);
            PostMessageA(nullptr, WM_USER + 1, 0, 0);
        }
        seen.keyDown += seen.test->keyboard_.IsKeyDown(DIK_DOWN);
        seen.buttonDown += seen.test->mouse_.IsButtonDown(0);
        MSG msg;
        seen.messages += PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        POINT cursor{};
        GetCursorPos(&cursor);
        seen.cursorMoved += cursor.x != 10 || cursor.y != 20;
        return seen.frames < seen.stopAfter;
    }

    CKeyInput keyboard_;
    CMouseInput mouse_;
};

TEST_F(RestFramesTest, FramesPassedAtRestSeeNothingOfWhatCameAfterThem)
{
    ScriptSetCursor(10, 20);
    POINT cursor{};
    GetCursorPos(&cursor);
    const long long restedBefore = FramesRested();

    Seen seen{this};
    EXPECT_EQ(RestFrames(40, PassFrame, &seen), 40);
    EXPECT_EQ(seen.frames, 40);
    EXPECT_EQ(FramesRested() - restedBefore, 40);
    EXPECT_EQ(seen.keyDown, 0) << "a key that came after a frame acted in it";
    EXPECT_EQ(seen.buttonDown, 0);
    EXPECT_EQ(seen.messages, 0);
    EXPECT_EQ(seen.cursorMoved, 0);

    // The next frame, run in turn, sees all of it: nothing was claimed or lost meanwhile.
    EXPECT_TRUE(keyboard_.IsKeyDown(DIK_DOWN));
    EXPECT_TRUE(mouse_.IsButtonDown(0));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 300);
    // And with input waiting there is no rest at all.
    EXPECT_EQ(RestFrames(40, PassFrame, &seen), 0);
}

// A loop that stops in a frame passed at rest ends the rest there, and the platform answers
// as it does now again.
TEST_F(RestFramesTest, ALoopThatStopsEndsTheRestInThatFrame)
{
    Seen seen{this};
    seen.stopAfter = 3;
    EXPECT_EQ(RestFrames(40, PassFrame, &seen), 3);
    EXPECT_TRUE(keyboard_.IsKeyDown(DIK_DOWN));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// With the rest off, or right after a frame was drawn, nothing passes and nothing is run.
TEST_F(RestFramesTest, NoRestWithTheRestOffOrRightAfterADrawnFrame)
{
    Seen seen{this};
    ChooseHost({.paced = false, .scripted = true, .tickless = false});
    EXPECT_EQ(RestFrames(40, PassFrame, &seen), 0);
    ChooseHost({.paced = false, .scripted = true, .frameSkip = false});
    EXPECT_EQ(RestFrames(40, PassFrame, &seen), 0);
    EXPECT_EQ(seen.frames, 0);
}

}  // namespace
