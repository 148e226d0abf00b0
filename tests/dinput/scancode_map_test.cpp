// The scan-code table: every key the game reads sits at its DirectInput code, the keypad
// keeps codes of its own, and no two keys share a code.
#include "platform/dinput/internal/scancode_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/dinput/dinput.h"
#include "tests/dinput/game_keys.h"

namespace {

// The tests treat DikFromScancode and MouseButtonIndex as plain lookups, with no device or event
// queue. Short lists pin down chosen keys and buttons, and a sweep over the SDL scancodes looks
// for clashes. A key result of 0 means no code, and a button result of -1 means no place in the
// state.
TEST(ScancodeMap, GameKeysLandOnTheirCodes)
{
    // The codes themselves, as the game's key table names them.
    EXPECT_EQ(DIK_F, 0x21);
    EXPECT_EQ(DIK_C, 0x2E);
    EXPECT_EQ(DIK_9, 0x0A);
    for (const GameKey& key : kGameKeys)
        EXPECT_EQ(DikFromScancode(key.scancode), key.dik) << SDL_GetScancodeName(key.scancode);
}

TEST(ScancodeMap, KeypadDigitsHaveCodesOfTheirOwn)
{
    // Runs in step with numpad below: index i is digit i + 1 in both.
    const SDL_Scancode keypad[] = {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                   SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6,
                                   SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
    const int numpad[] = {DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4, DIK_NUMPAD5,
                          DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9};
    for (int i = 0; i < 9; ++i) {
        int dik = DikFromScancode(keypad[i]);
        EXPECT_EQ(dik, numpad[i]) << "keypad " << i + 1;
        EXPECT_FALSE(dik >= DIK_1 && dik <= DIK_9) << "keypad " << i + 1;
    }
}

TEST(ScancodeMap, NoTwoKeysShareACode)
{
    // Holds the scancode that took each code, or -1 while the code is free.
    int owner[256];
    for (int& o : owner) o = -1;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        int dik = DikFromScancode(scancode);
        // These must stop the test, since dik is used as an index into owner next.
        ASSERT_GE(dik, 0);
        ASSERT_LT(dik, 256);
        // Scancodes without a code share 0, which is no clash.
        if (dik == 0) continue;
        EXPECT_EQ(owner[dik], -1) << SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) << " and "
                                  << SDL_GetScancodeName(static_cast<SDL_Scancode>(owner[dik]));
        owner[dik] = scancode;
    }
    // One below the range and one past its end.
    EXPECT_EQ(DikFromScancode(-1), 0);
    EXPECT_EQ(DikFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(ScancodeMap, MouseButtonsInStateOrder)
{
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_X1), 3);
    // The state has four button places, so a fifth button gets none.
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_X2), -1);
}

}  // namespace
