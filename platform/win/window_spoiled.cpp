// The count of events that may have spoiled the main window's contents, bumped by the
// event translation and read by the OpenGL device before it skips a frame.
#include "platform/win/internal/sdl_window.h"

namespace {
unsigned spoiled = 0;
}

void MarkWindowSpoiled()
{
    ++spoiled;
}
unsigned WindowSpoiledCount()
{
    return spoiled;
}
