// The main window: SDL video, a window that is not resizable with the requested client
// size, and its OpenGL context, in its two forms. On the desktop it needs a display: the
// drivers that show nothing (offscreen, dummy) are refused, whether the player named one or
// SDL fell back to it, so the game never runs where nobody can see it. Hidden (headless
// runs) it uses SDL's offscreen driver with EGL, which needs no display at all; where that
// gives no OpenGL context, a hidden window on the desktop's driver (e.g. under Xvfb) is
// tried instead. Every lookup by handle goes through LiveWindow: a handle that is not the
// live main window is never looked into.
#include <cstdio>
#include <cstdlib>

#include "platform/win/internal/display_scale.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/process_settings.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/window.h"

struct HWND__ {
    SDL_Window* window;
    SDL_GLContext context;
    int scale = 1;  // screen pixels per client pixel, each way
};

namespace {

HWND mainWindow = nullptr;
int depthRequest = 16;
void (*windowGoneHook)(HWND) = nullptr;

// The window behind a handle, only while it is the live main window: a handle that is gone
// or was never made here (there is only ever the one) has none.
HWND__* LiveWindow(HWND window)
{
    return window && window == mainWindow ? window : nullptr;
}

bool StartVideo(const char* driver)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // Started for the other kind of run (a test switching between headless and not):
        // with no window open, start again with the driver this run needs.
        const char* current = SDL_GetCurrentVideoDriver();
        const bool offscreen = current && SDL_strcmp(current, "offscreen") == 0;
        if (offscreen == (driver != nullptr)) return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    std::fprintf(stderr, "nelox: cannot start video%s%s: %s\n", driver ? " driver " : "",
                 driver ? driver : "", SDL_GetError());
    return false;
}

bool ShowsNoWindow(const char* driver)
{
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

bool Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Video on a driver that shows its windows to somebody, or false with the reason.
bool StartVisibleVideo()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (ShowsNoWindow(asked)) {
        std::fprintf(stderr,
                     "nelox: the video driver '%s' shows no window; nelox --headless runs without one\n",
                     asked);
        return false;
    }
    const bool started = StartVideo(nullptr);
    if (started && !ShowsNoWindow(SDL_GetCurrentVideoDriver())) return true;
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY"))
        std::fprintf(stderr,
                     "nelox: no display found (DISPLAY and WAYLAND_DISPLAY are unset); nelox --headless runs "
                     "without one\n");
    else if (started)
        std::fprintf(stderr, "nelox: no display found: none of SDL's video drivers could open one\n");
    return false;
}

// ---- the first frame on Wayland
// SDL's Wayland backend holds a swap at interval 1 until the surface's frame callback, and a
// surface that never had a buffer gets none: the game's first frame would wait out SDL's
// timeout of 1/6 s. One black frame at interval 0 maps the window at once, as an X server
// maps it before anything is drawn; the device sets its own interval after this.
void MapOnWayland(SDL_Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "wayland") != 0) return;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    if (!clearColor || !clear) return;
    SDL_GL_SetSwapInterval(0);
    clearColor(0, 0, 0, 1);  // opaque, should the buffer have alpha
    clear(0x4000);           // GL_COLOR_BUFFER_BIT
    clearColor(0, 0, 0, 0);  // the context's default again, for the device
    SDL_GL_SwapWindow(window);
}

// A window with an OpenGL context where one can be had; the window alone otherwise.
HWND__* OpenWindow(const char* caption, int width, int height, bool hidden, bool highResolution = false)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The device draws here where the window keeps its frames. A GL may give more bits than
    // asked; the device rounds to 16 then.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthRequest);
    const Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) |
                         (highResolution ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
    SDL_Window* window =
        SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        // No visual with depth: the device then draws into buffers of its own.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window =
            SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (!window) {
        std::fprintf(stderr, "nelox: cannot create the window: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // The GL driver has started: the allocator can go over to the game's settings.
    ApplyLifetimeSettings();
    if (!context) std::fprintf(stderr, "nelox: no OpenGL context for the window: %s\n", SDL_GetError());
    if (context && !hidden) MapOnWayland(window);
    return new HWND__{window, context};
}

void CloseWindow(HWND__* window)
{
    if (window->context) SDL_GL_DeleteContext(window->context);
    SDL_DestroyWindow(window->window);
    delete window;
}

// ---- the two forms

HWND OpenDesktopWindow(const char* caption, int clientWidth, int clientHeight)
{
    if (!StartVisibleVideo()) return nullptr;
    // On a high-resolution screen the window is a whole multiple of the client area;
    // headless runs have nobody to enlarge it for, so their frames stay as they are.
    const ScaleChoice scale = ChooseWindowScale(ReadScaleReports(), clientWidth, clientHeight);
    if (!scale.warning.empty()) std::fprintf(stderr, "%s\n", scale.warning.c_str());
    HWND__* window = OpenWindow(caption, clientWidth * scale.scale, clientHeight * scale.scale, false,
                                scale.highResolution);
    if (window) window->scale = scale.scale;
    return window;
}

HWND OpenHiddenWindow(const char* caption, int clientWidth, int clientHeight)
{
    HWND__* window = nullptr;
    if (StartVideo("offscreen")) {
        window = OpenWindow(caption, clientWidth, clientHeight, true);
        if (window && !window->context) {
            CloseWindow(window);
            window = nullptr;
        }
        if (!window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!window && StartVideo(nullptr)) window = OpenWindow(caption, clientWidth, clientHeight, true);
    return window;
}

}  // namespace

const WindowForm kDesktopWindow{OpenDesktopWindow};
const WindowForm kHiddenWindow{OpenHiddenWindow};

// ---- the window layer's calls

HWND CreateMainWindow(const char* captionUtf8, int clientWidth, int clientHeight)
{
    if (mainWindow) return nullptr;  // there is only one
    mainWindow = Backends().window->open(captionUtf8 ? captionUtf8 : "", clientWidth, clientHeight);
    return mainWindow;
}

void DestroyMainWindow(HWND window)
{
    HWND__* live = LiveWindow(window);
    if (!live) return;
    if (windowGoneHook) {
        if (live->context) SDL_GL_MakeCurrent(live->window, live->context);
        windowGoneHook(live);
    }
    mainWindow = nullptr;
    CloseWindow(live);
}

HWND MainWindow()
{
    return mainWindow;
}

void GetClientSize(HWND window, int* width, int* height)
{
    const HWND__* live = LiveWindow(window);
    int w = 0, h = 0;
    if (live) SDL_GetWindowSize(live->window, &w, &h);
    if (width) *width = live ? w / live->scale : 0;
    if (height) *height = live ? h / live->scale : 0;
}

int WindowScaleOf(HWND window)
{
    const HWND__* live = LiveWindow(window);
    return live ? live->scale : 1;
}

SDL_Window* SdlWindowOf(HWND window)
{
    const HWND__* live = LiveWindow(window);
    return live ? live->window : nullptr;
}

SDL_GLContext SdlGlContextOf(HWND window)
{
    const HWND__* live = LiveWindow(window);
    return live ? live->context : nullptr;
}

HWND WindowOfSdlId(Uint32 windowId)
{
    return mainWindow && SDL_GetWindowID(mainWindow->window) == windowId ? mainWindow : nullptr;
}

void SetWindowDepthRequest(int bits)
{
    depthRequest = bits > 0 ? bits : 16;
}

void SetWindowGoneHook(void (*hook)(HWND))
{
    windowGoneHook = hook;
}
