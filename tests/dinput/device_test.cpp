// The DirectInput objects themselves: argument checks, the focus rule of the foreground
// level, and reference counting.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dinput/dinput.h"
#include "platform/dinput/dinput_frame.h"
#include "scripted_input_fixture.h"

namespace {

// Each test creates DirectInput objects, sets keys, buttons and focus through the Script calls,
// and compares the result codes and state buffers that come back. The usual path is create, set
// the format, set the cooperative level, acquire, then read; a test leaves out or upsets one step
// to see which call refuses. What a test makes it must also release, because the base fixture
// compares the count of live objects at the end with the one it took in SetUp.
class DeviceTest : public ScriptedInput {
protected:
    // A device set up as the game does, except for what a test leaves out.
    IDirectInputDevice8A* MakeDevice(REFGUID guid, const DIDATAFORMAT* format, DWORD level)
    {
        // EXPECT is used throughout this helper because ASSERT returns without a value, which does
        // not compile in a function that returns a pointer.
        IDirectInput8A* input = nullptr;
        EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<void**>(&input), nullptr),
                  DI_OK);
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(input->CreateDevice(guid, &device, nullptr), DI_OK);
        input->Release();  // the device keeps it alive
        // A null format or a zero level skips that step, so the test can make the call itself. The
        // caller owns the one reference returned.
        if (format) {
            EXPECT_EQ(device->SetDataFormat(format), DI_OK);
        }
        if (level) {
            EXPECT_EQ(device->SetCooperativeLevel(nullptr, level), DI_OK);
        }
        return device;
    }
};

constexpr DWORD kGameLevel = DISCL_FOREGROUND | DISCL_NONEXCLUSIVE;

TEST_F(DeviceTest, CreateRefusesWhatItCannotMake)
{
    struct Case {
        const char* what;
        DWORD version;
        const GUID* iid;
        bool outer;
    };
    // Each case spoils one argument of a call that otherwise succeeds, as the creation of
    // someOuter below shows.
    const Case cases[] = {
        {"older version", 0x0700, &IID_IDirectInput8A, false},
        {"device guid as interface", DIRECTINPUT_VERSION, &GUID_SysKeyboard, false},
        {"aggregation", DIRECTINPUT_VERSION, &IID_IDirectInput8A, true},
    };
    // A real object, so the aggregation case passes a valid outer pointer and is refused for
    // aggregation alone.
    IDirectInput8A* someOuter = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 reinterpret_cast<void**>(&someOuter), nullptr),
              DI_OK);
    for (const Case& c : cases) {
        // Starts as its own address, which is not null, so the null check below proves that the
        // failing call cleared it.
        void* out = &out;
        EXPECT_TRUE(
            FAILED(DirectInput8Create(nullptr, c.version, *c.iid, &out, c.outer ? someOuter : nullptr)))
            << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, nullptr, nullptr),
              E_POINTER);

    // Filled with a non-null value for the same reason as out above. The guid names an interface,
    // not a device.
    IDirectInputDevice8A* device = reinterpret_cast<IDirectInputDevice8A*>(&device);
    EXPECT_EQ(someOuter->CreateDevice(IID_IDirectInput8A, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    someOuter->Release();
}

TEST_F(DeviceTest, EachDeviceTakesOnlyItsOwnFormatAndStateSize)
{
    struct Case {
        const char* what;
        const GUID* guid;
        const DIDATAFORMAT* format;
        DWORD size;
        // Decides Acquire as well as SetDataFormat; readOk also needs the exact state size, so 255
        // bytes for the keyboard passes the first two calls and fails the read.
        bool formatOk;
        bool readOk;
    };
    // The keyboard state is 256 bytes, one per code; the mouse state is 16, three four-byte axes
    // and four button bytes.
    const Case cases[] = {
        {"keyboard, keyboard format, 256", &GUID_SysKeyboard, &c_dfDIKeyboard, 256, true, true},
        {"keyboard, keyboard format, 16", &GUID_SysKeyboard, &c_dfDIKeyboard, 16, true, false},
        {"keyboard, keyboard format, 255", &GUID_SysKeyboard, &c_dfDIKeyboard, 255, true, false},
        {"keyboard, mouse format", &GUID_SysKeyboard, &c_dfDIMouse, 256, false, false},
        {"keyboard, no format", &GUID_SysKeyboard, nullptr, 256, false, false},
        {"mouse, mouse format, 16", &GUID_SysMouse, &c_dfDIMouse, 16, true, true},
        {"mouse, mouse format, 256", &GUID_SysMouse, &c_dfDIMouse, 256, true, false},
        {"mouse, keyboard format", &GUID_SysMouse, &c_dfDIKeyboard, 16, false, false},
    };
    for (const Case& c : cases) {
        // The format is left out here so that the call under test is the first to set one.
        IDirectInputDevice8A* device = MakeDevice(*c.guid, nullptr, kGameLevel);
        EXPECT_EQ(SUCCEEDED(device->SetDataFormat(c.format)), c.formatOk) << c.what;
        // Without an accepted format the device cannot be acquired, so nothing is read.
        EXPECT_EQ(SUCCEEDED(device->Acquire()), c.formatOk) << c.what;
        // Room for the largest size in the table, so the mouse case that asks for 256 bytes stays
        // within it.
        BYTE buffer[256];
        EXPECT_EQ(SUCCEEDED(device->GetDeviceState(c.size, buffer)), c.readOk) << c.what;
        EXPECT_EQ(device->Release(), 0u) << c.what;
    }
}

TEST_F(DeviceTest, CooperativeLevelNeedsOneOfEachPair)
{
    // Zero has neither pair, the next two have a flag from only one pair, and the last two have
    // both flags of one pair.
    const DWORD bad[] = {0, DISCL_NONEXCLUSIVE, DISCL_FOREGROUND,
                         DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
                         DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NONEXCLUSIVE};
    // Level 0 makes MakeDevice skip the call, so the refusals are seen on a device that has no
    // level yet.
    IDirectInputDevice8A* device = MakeDevice(GUID_SysKeyboard, &c_dfDIKeyboard, 0);
    for (DWORD flags : bad)
        EXPECT_EQ(device->SetCooperativeLevel(nullptr, flags), DIERR_INVALIDPARAM) << flags;
    // Both levels go to the same device: one already set can be replaced by another valid one.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, kGameLevel), DI_OK);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_BACKGROUND | DISCL_EXCLUSIVE), DI_OK);
    device->Release();
}

TEST_F(DeviceTest, ForegroundDeviceIsLostWithTheFocusAndAcquiredAgainAfter)
{
    IDirectInputDevice8A* device = MakeDevice(GUID_SysKeyboard, &c_dfDIKeyboard, kGameLevel);
    BYTE keys[256];
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
    ASSERT_EQ(device->Acquire(), DI_OK);
    ScriptSetKey(DIK_S, true);
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_S], 0x80);

    // The loss is reported once: the first read gives DIERR_INPUTLOST, and after the refused
    // Acquire the next read gives DIERR_NOTACQUIRED, as for a device never acquired.
    ScriptSetFocus(false);
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_INPUTLOST);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_NOTACQUIRED);

    ScriptSetFocus(true);
    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_S], 0x80);  // still held
    EXPECT_EQ(device->Unacquire(), DI_OK);
    EXPECT_EQ(device->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
    device->Release();
}

TEST_F(DeviceTest, BackgroundDeviceReadsWithoutTheFocus)
{
    IDirectInputDevice8A* device =
        MakeDevice(GUID_SysKeyboard, &c_dfDIKeyboard, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE);
    // The focus goes before Acquire, so both the acquire and the read must do without it; a
    // foreground device would get DIERR_OTHERAPPHASPRIO here.
    ScriptSetFocus(false);
    ScriptSetKey(DIK_C, true);
    BYTE keys[256];
    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(device->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_C], 0x80);
    device->Release();
}

TEST_F(DeviceTest, MouseStateHasFourButtonsAndQuietAxes)
{
    IDirectInputDevice8A* device = MakeDevice(GUID_SysMouse, &c_dfDIMouse, kGameLevel);
    ScriptSetButton(1, true);
    ScriptSetButton(3, true);
    ScriptSetButton(4, true);  // no such button: ignored
    DIMOUSESTATE state;
    // Filled with a pattern so that the zeros checked below must have been written by
    // GetDeviceState.
    std::memset(&state, 0x55, sizeof state);
    ASSERT_EQ(device->Acquire(), DI_OK);
    ASSERT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.lZ, 0);
    const BYTE expected[4] = {0x00, 0x80, 0x00, 0x80};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(state.rgbButtons[b], expected[b]) << b;
    device->Release();
}

TEST_F(DeviceTest, DeviceKeepsItsDirectInputAliveUntilItGoes)
{
    IDirectInput8A* input = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 reinterpret_cast<void**>(&input), nullptr),
              DI_OK);
    IDirectInputDevice8A* device = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &device, nullptr), DI_OK);
    // Two more than at the start: the DirectInput object and the device.
    EXPECT_EQ(DInputLiveObjects(), liveBefore_ + 2);
    EXPECT_EQ(input->AddRef(), 3u);  // ours, the device's, this one
    EXPECT_EQ(input->Release(), 2u);
    // Gives up the test's own reference. The count goes 3, 2, 1, and the last one belongs to the
    // device, so both objects still count as live.
    EXPECT_EQ(input->Release(), 1u);
    EXPECT_EQ(DInputLiveObjects(), liveBefore_ + 2);
    // The device drops its reference to the DirectInput object as it goes, so this one call ends
    // both.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(DInputLiveObjects(), liveBefore_);
}

}  // namespace
