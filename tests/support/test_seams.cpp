// ResetTestSeams: each stand-in's own reset, and the game's module state.
#include "tests/support/test_seams.h"

#include <algorithm>
#include <iterator>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/dinput/dinput_test_seam.h"
#include "platform/win/time_source.h"
#include "platform/win/win_script.h"
#include "render/render_device.h"

// Puts process-wide state back to its defaults, so that a test does not inherit the script, clock,
// devices or hooks of the one before.
void ResetTestSeams()
{
    ResetScriptSeams();
    SetTimeSource(nullptr);
    ResetDInputTestSeam();
    ResetD3D9TestSeam();
    // The ranges come from the arrays themselves, so a change of their size needs none here.
    std::fill(std::begin(keyWasDown), std::end(keyWasDown), false);
    std::fill(std::begin(buttonWasDown), std::end(buttonWasDown), false);
    ResetFrameRateSample();
    SetFrameHooks(nullptr);
}
