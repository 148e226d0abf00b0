// The process-wide settings, each with the reason it is made (see process_settings.h).
#include "platform/win/internal/process_settings.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdlib>

#ifndef NELOX_APP_ID
#error "NELOX_APP_ID names the desktop id (the build sets it from cmake/identity.cmake)"
#endif

namespace {
constexpr int kStartUpMmapThreshold = 32 * 1024 * 1024;  // the most glibc takes
}  // namespace

void ApplyProcessSettings()
{
    // A click on the game's window while another window has the focus gives the game the
    // focus and acts on what it hits, as a click that activates a window does on the
    // desktop the game was made for. SDL's X11 driver drops a click that comes with the
    // focus unless told otherwise: the player would click a cell twice after using any
    // other window. The player's own setting wins.
    setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 0);

    // Starting SDL's video and the GL driver (its compiler among it) allocates and frees
    // megabytes in large blocks. Given a mapping of its own, each block is fresh pages to
    // fault in, and unmapping it flushes the mapping everywhere: about 4 ms of the wait
    // for the first frame. So until the window has its GL context, large blocks come from
    // the heap, which reuses them (ApplyLifetimeSettings ends that).
    mallopt(M_MMAP_THRESHOLD, kStartUpMmapThreshold);
    // Mesa's software renderer gathers each frame's drawing in 64 kB blocks on the heap and
    // frees them once the frame is drawn. With the mmap threshold fixed, glibc also keeps its
    // default of trimming the heap's top past 128 kB free: every moving frame gave those
    // megabytes back to the system and faulted them in again (a flip of the solution spent
    // more time in page faults than in drawing). The heap keeps up to 8 MB free at its top
    // while frames move, and gives it back at the next rest (frame_pacer.cpp).
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);

    // Mesa's software renderer starts a drawing thread per core, and wakes each of them for
    // every frame, however small. The game's frames are small enough for the thread that
    // asks for them: with no drawing threads the help panels' scrolling strips wake the game
    // twice a frame where two threads woke it seven to ten times, for no more CPU, and the
    // flip and the first frame cost about the same (a little less on many cores, a little
    // more on two); the player's own setting wins.
    setenv("LP_NUM_THREADS", "0", 0);

    // A desktop matches a window to its menu entry (icon, name, grouping in the task bar)
    // by the X11 class or the Wayland app id, which SDL takes from the executable's name
    // unless told otherwise; the entry is named after the desktop id, so the window has to
    // carry that id. SDL 2.26 reads both names from the environment, which also hands them
    // to the message box program, so its boxes group with the game. Newer SDLs read the
    // id from a hint of its own.
    setenv("SDL_VIDEO_X11_WMCLASS", NELOX_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", NELOX_APP_ID, 0);
#ifdef SDL_HINT_APP_ID
    SDL_SetHintWithPriority(SDL_HINT_APP_ID, NELOX_APP_ID, SDL_HINT_DEFAULT);
#endif
    // The name sound servers and the screen saver's inhibitor list show for the game.
    SDL_SetHintWithPriority(SDL_HINT_APP_NAME, "Nelox", SDL_HINT_DEFAULT);
}

void ApplyLifetimeSettings()
{
    static bool done = false;
    if (done) return;
    done = true;
    // From now on a bitmap passes through buffers of its whole size on its way to the GL
    // texture (file pixels, converted pixels), all freed once GL has its copy. Left to
    // itself, glibc's malloc raises its mmap threshold to the first such buffer freed and
    // from then on keeps buffers of that size on the heap, which it never gives back:
    // megabytes for the game's lifetime. A fixed threshold returns each to the system.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
