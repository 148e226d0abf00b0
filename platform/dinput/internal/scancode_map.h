// Where each key of the keyboard lands in the 256-byte DirectInput state. SDL scancodes
// and DirectInput codes are both positional, so a key keeps its code whatever the layout
// prints on it (the key right of T is DIK_Y on a German board, too).
#pragma once

// The DirectInput code of an SDL scancode; 0 for keys that have none. The numeric keypad
// has codes of its own (DIK_NUMPAD*), never those of the main block's digits.
int DikFromScancode(int sdlScancode);

// The SDL mouse button number (SDL_BUTTON_*) as a DIMOUSESTATE button index 0-3: left,
// right, middle, fourth (X1); -1 for buttons the state has no byte for.
int MouseButtonIndex(int sdlButton);
