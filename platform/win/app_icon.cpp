// HICON as an SDL surface in RGBA, shown with SDL_SetWindowIcon. SDL has one icon per
// window, so small and big icons share it (the window object picks which one to show).
#include "platform/win/app_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/internal/bitmap_file.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/internal/window_icon.h"
#include "platform/win/windows_api.h"

struct HICON__ {
    SDL_Surface* image;
};

namespace {

// Icons belong to the program, as loaded icon resources do: whatever nobody destroyed is
// freed at exit (a window keeps its own copy of the image).
struct LiveIcons {
    std::vector<HICON> icons;
    ~LiveIcons()
    {
        for (const HICON icon : icons) {
            SDL_FreeSurface(icon->image);
            delete icon;
        }
    }
};

LiveIcons& Icons()
{
    static LiveIcons live;
    return live;
}

}  // namespace

HICON LoadAppIcon(const char* bmpPath)
{
    std::string why;
    SDL_Surface* loaded = LoadBitmapFile(bmpPath, &why);
    if (!loaded) {
        std::fprintf(stderr, "nelox: cannot read the icon %s: %s\n", bmpPath ? bmpPath : "(none)",
                     why.c_str());
        return nullptr;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!image) {
        std::fprintf(stderr, "nelox: cannot convert the icon %s: %s\n", bmpPath, SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(image);
    for (int y = 0; y < image->h; ++y) {
        Uint8* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < image->w; ++x) {
            Uint8* texel = row + x * 4;  // R, G, B, A in memory order
            if (texel[0] == 0 && texel[1] == 0 && texel[2] == 255) texel[0] = texel[2] = texel[3] = 0;
        }
    }
    SDL_UnlockSurface(image);
    const HICON icon = new HICON__{image};
    Icons().icons.push_back(icon);
    return icon;
}

BOOL DestroyIcon(HICON icon)
{
    auto& icons = Icons().icons;
    const auto found = std::find(icons.begin(), icons.end(), icon);
    if (!icon || found == icons.end()) return FALSE;
    icons.erase(found);
    SDL_FreeSurface(icon->image);
    delete icon;
    return TRUE;
}

void ShowIconOnWindow(HWND window, HICON icon)
{
    SDL_Window* sdlWindow = SdlWindowOf(window);
    if (sdlWindow && icon) SDL_SetWindowIcon(sdlWindow, icon->image);
}
