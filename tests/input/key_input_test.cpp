// CKeyInput and CMouseInput on the scripted input source: the set-up steps and their
// messages, what each test reads, the focus rule, and who releases what.
#include "input/key_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/dinput/dinput_frame.h"
#include "tests/dinput/scripted_input_fixture.h"

namespace {

using KeyInputTest = ScriptedInput;

TEST_F(KeyInputTest, InitSucceedsQuietlyAndTheDestructorsReleaseEverything)
{
    {
        CKeyInput keyboard;
        CMouseInput mouse;
        EXPECT_FALSE(keyboard.IsKeyDown(DIK_F));  // before Init: no device
        EXPECT_TRUE(keyboard.Init(nullptr));
        EXPECT_TRUE(mouse.Init(nullptr));
        EXPECT_NE(keyboard.device, nullptr);
        EXPECT_NE(mouse.device, nullptr);
        EXPECT_NE(keyboard.directInput, mouse.directInput);  // each makes its own
        EXPECT_EQ(DInputLiveObjects(), liveBefore_ + 4);
        EXPECT_TRUE(MessageBoxLog().empty());
    }
    // The fixture checks that all four objects are gone.
}

TEST_F(KeyInputTest, NeverInitialisedInstancesReleaseNothing)
{
    CKeyInput keyboard;
    CMouseInput mouse;
    ScriptSetKey(DIK_F, true);
    ScriptSetButton(0, true);
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_F));
    EXPECT_FALSE(mouse.IsButtonDown(0));
}

// Each failing step shows its own text once, stops the set-up and leaves what was made
// before it for the destructor. Every test then reads up: without a device, or with one
// that cannot be acquired because no format was set.
struct InitFailure {
    bool mouse;
    bool DInputFaults::*failing;
    const char* text;
    bool hasDirectInput;
    bool hasDevice;
};

const InitFailure kInitFailures[] = {
    {false, &DInputFaults::create, "IDirectInput8-Interface nicht erstellt!", false, false},
    {false, &DInputFaults::createDevice, "KeyboardObject konnte nicht angelegt werden!", true, false},
    {false, &DInputFaults::setDataFormat, "Datenformat konnte nicht gesetzt werden!", true, true},
    {false, &DInputFaults::setCooperativeLevel, "Kooperation konnte nicht gesetzt werden!", true, true},
    {true, &DInputFaults::create, "IDirectInput8-Objekt konnte nicht erstellt werden!", false, false},
    {true, &DInputFaults::createDevice, "Maus-Objekt konnte nicht angelegt werden!", true, false},
    {true, &DInputFaults::setDataFormat, "Datenformat konnte nicht gesetzt werden!", true, true},
    {true, &DInputFaults::setCooperativeLevel, "Kooperation konnte nicht gesetzt werden!", true, true},
};

void PrintTo(const InitFailure& c, std::ostream* os)
{
    *os << (c.mouse ? "mouse: " : "keyboard: ") << c.text;
}

class InitFailureTest : public ScriptedInput, public testing::WithParamInterface<InitFailure> {};

template <typename Input>
void CheckFailedInit(const InitFailure& c, int liveBefore)
{
    Input input;
    DInputFaults faults;
    faults.*c.failing = true;
    SetDInputFaults(faults);
    EXPECT_FALSE(input.Init(nullptr));
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{c.text});
    EXPECT_EQ(input.directInput != nullptr, c.hasDirectInput);
    EXPECT_EQ(input.device != nullptr, c.hasDevice);
    EXPECT_EQ(DInputLiveObjects(), liveBefore + (c.hasDirectInput ? 1 : 0) + (c.hasDevice ? 1 : 0));
    if constexpr (std::is_same_v<Input, CKeyInput>) {
        ScriptSetKey(DIK_D, true);
        // A device whose level could not be set keeps the default background level and
        // reads on; the game never relies on it either way.
        if (c.failing != &DInputFaults::setCooperativeLevel) {
            EXPECT_FALSE(input.IsKeyDown(DIK_D));
        }
    } else {
        ScriptSetButton(0, true);
        if (c.failing != &DInputFaults::setCooperativeLevel) {
            EXPECT_FALSE(input.IsButtonDown(0));
        }
    }
}

TEST_P(InitFailureTest, ShowsItsTextOnceAndKeepsWhatWasMade)
{
    const InitFailure& c = GetParam();
    if (c.mouse)
        CheckFailedInit<CMouseInput>(c, liveBefore_);
    else
        CheckFailedInit<CKeyInput>(c, liveBefore_);
}

INSTANTIATE_TEST_SUITE_P(Steps, InitFailureTest, testing::ValuesIn(kInitFailures));

class ReadyInput : public ScriptedInput {
protected:
    void SetUp() override
    {
        ScriptedInput::SetUp();
        ASSERT_TRUE(keyboard.Init(nullptr));
        ASSERT_TRUE(mouse.Init(nullptr));
    }
    CKeyInput keyboard;
    CMouseInput mouse;
};

TEST_F(ReadyInput, EachTestReadsTheWholeStateIntoTheSharedBuffers)
{
    ScriptSetKey(DIK_L, true);
    ScriptSetButton(2, true);
    EXPECT_TRUE(keyboard.IsKeyDown(DIK_L));
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_S));
    EXPECT_EQ(keyState[DIK_L], 0x80);
    EXPECT_EQ(keyState[DIK_S], 0x00);
    EXPECT_TRUE(mouse.IsButtonDown(2));
    EXPECT_EQ(mouseState.rgbButtons[2], 0x80);
    // A change between two tests of the same frame shows at the second one.
    ScriptSetKey(DIK_L, false);
    ScriptSetKey(DIK_S, true);
    DInputEndFrame();
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_L));
    EXPECT_TRUE(keyboard.IsKeyDown(DIK_S));
}

TEST_F(ReadyInput, QuickTapReadsDownThroughOneFrameOnly)
{
    ScriptSetKey(DIK_7, true);
    ScriptSetKey(DIK_7, false);
    ScriptSetButton(1, true);
    ScriptSetButton(1, false);
    for (int test = 0; test < 3; ++test) {
        EXPECT_TRUE(keyboard.IsKeyDown(DIK_7)) << test;
        EXPECT_TRUE(mouse.IsButtonDown(1)) << test;
    }
    DInputEndFrame();
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_7));
    EXPECT_FALSE(mouse.IsButtonDown(1));
}

TEST_F(ReadyInput, HeldKeyReadsDownEveryFrame)
{
    ScriptSetKey(DIK_RIGHT, true);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_TRUE(keyboard.IsKeyDown(DIK_RIGHT)) << frame;
        DInputEndFrame();
    }
    ScriptSetKey(DIK_RIGHT, false);
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_RIGHT));
}

TEST_F(ReadyInput, EverythingReadsUpWithoutTheFocusAndComesBackWithIt)
{
    ScriptSetKey(DIK_H, true);
    ScriptSetButton(0, true);
    ASSERT_TRUE(keyboard.IsKeyDown(DIK_H));
    DInputEndFrame();
    ScriptSetKey(DIK_I, true);  // a tap just before the focus goes
    ScriptSetKey(DIK_I, false);

    ScriptSetFocus(false);
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_H));
    EXPECT_FALSE(mouse.IsButtonDown(0));
    EXPECT_EQ(keyboard.device->Acquire(), DIERR_OTHERAPPHASPRIO);

    ScriptSetFocus(true);
    EXPECT_TRUE(keyboard.IsKeyDown(DIK_H));
    EXPECT_TRUE(mouse.IsButtonDown(0));
    EXPECT_FALSE(keyboard.IsKeyDown(DIK_I));  // not replayed after the focus came back
}

TEST_F(ReadyInput, OnlyButtonsZeroToThreeAndKeysZeroTo255Exist)
{
    for (int b = 0; b < 4; ++b) ScriptSetButton(b, true);
    for (int b = 0; b < 4; ++b) EXPECT_TRUE(mouse.IsButtonDown(b)) << b;
    EXPECT_FALSE(mouse.IsButtonDown(4));
    EXPECT_FALSE(mouse.IsButtonDown(-1));
    ScriptSetKey(255, true);
    EXPECT_TRUE(keyboard.IsKeyDown(255));
    EXPECT_FALSE(keyboard.IsKeyDown(256));
    EXPECT_FALSE(keyboard.IsKeyDown(-1));
}

}  // namespace
