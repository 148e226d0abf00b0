// The keys the game reads — the 17 command keys and the four arrows — with the SDL scancode
// of their place on the keyboard, shared by the table and event tests.
#pragma once

#include <SDL.h>

#include "platform/dinput/dinput.h"

struct GameKey {
    int dik;
    SDL_Scancode scancode;
};

inline constexpr GameKey kGameKeys[] = {
    {DIK_F, SDL_SCANCODE_F},       {DIK_H, SDL_SCANCODE_H},       {DIK_D, SDL_SCANCODE_D},
    {DIK_M, SDL_SCANCODE_M},       {DIK_1, SDL_SCANCODE_1},       {DIK_2, SDL_SCANCODE_2},
    {DIK_3, SDL_SCANCODE_3},       {DIK_4, SDL_SCANCODE_4},       {DIK_5, SDL_SCANCODE_5},
    {DIK_6, SDL_SCANCODE_6},       {DIK_7, SDL_SCANCODE_7},       {DIK_8, SDL_SCANCODE_8},
    {DIK_9, SDL_SCANCODE_9},       {DIK_L, SDL_SCANCODE_L},       {DIK_S, SDL_SCANCODE_S},
    {DIK_I, SDL_SCANCODE_I},       {DIK_C, SDL_SCANCODE_C},       {DIK_UP, SDL_SCANCODE_UP},
    {DIK_DOWN, SDL_SCANCODE_DOWN}, {DIK_LEFT, SDL_SCANCODE_LEFT}, {DIK_RIGHT, SDL_SCANCODE_RIGHT},
};
