// The scan-code table: every key the game reads sits at its DirectInput code, the keypad
// keeps codes of its own, and no two keys share a code.
#include "platform/dinput/scancode_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/dinput/dinput.h"

namespace {

struct GameKey {
    int dik;
    SDL_Scancode scancode;
};

// The 17 command keys and the four arrows.
const GameKey kGameKeys[] = {
    {DIK_F, SDL_SCANCODE_F},       {DIK_H, SDL_SCANCODE_H},       {DIK_D, SDL_SCANCODE_D},
    {DIK_M, SDL_SCANCODE_M},       {DIK_1, SDL_SCANCODE_1},       {DIK_2, SDL_SCANCODE_2},
    {DIK_3, SDL_SCANCODE_3},       {DIK_4, SDL_SCANCODE_4},       {DIK_5, SDL_SCANCODE_5},
    {DIK_6, SDL_SCANCODE_6},       {DIK_7, SDL_SCANCODE_7},       {DIK_8, SDL_SCANCODE_8},
    {DIK_9, SDL_SCANCODE_9},       {DIK_L, SDL_SCANCODE_L},       {DIK_S, SDL_SCANCODE_S},
    {DIK_I, SDL_SCANCODE_I},       {DIK_C, SDL_SCANCODE_C},       {DIK_UP, SDL_SCANCODE_UP},
    {DIK_DOWN, SDL_SCANCODE_DOWN}, {DIK_LEFT, SDL_SCANCODE_LEFT}, {DIK_RIGHT, SDL_SCANCODE_RIGHT},
};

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
    int owner[256];
    for (int& o : owner) o = -1;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        int dik = DikFromScancode(scancode);
        ASSERT_GE(dik, 0);
        ASSERT_LT(dik, 256);
        if (dik == 0) continue;
        EXPECT_EQ(owner[dik], -1) << SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) << " and "
                                  << SDL_GetScancodeName(static_cast<SDL_Scancode>(owner[dik]));
        owner[dik] = scancode;
    }
    EXPECT_EQ(DikFromScancode(-1), 0);
    EXPECT_EQ(DikFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(ScancodeMap, MouseButtonsInStateOrder)
{
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_X1), 3);
    EXPECT_EQ(MouseButtonIndex(SDL_BUTTON_X2), -1);
}

}  // namespace
