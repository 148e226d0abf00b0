// The registered music notification message, obtained before the dialog exists.
#include "game/sudoku_game.h"
#include "platform/win/windows_api.h"

UINT WM_GRAPHNOTIFY = RegisterWindowMessageA("GRAPHNOTIFY");
