// D3DXCreateTextureFromFileExA for bitmaps: SDL reads the .bmp (any depth SDL knows),
// texels equal to the colour key become transparent black, and the device makes the
// texture at the file's own size. Mipmaps, filters and formats other than the default
// are not offered: the game samples its bitmaps unfiltered at the size they are drawn.
// Whatever is not a regular file, or asks for an outsized bitmap, fails as a missing file
// does (see bitmap_file.h).
#include <SDL.h>

#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/internal/d3d9_objects.h"
#include "platform/win/internal/bitmap_file.h"

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                     UINT /*MipLevels*/, DWORD /*Usage*/, D3DFORMAT /*Format*/,
                                     D3DPOOL /*Pool*/, DWORD /*Filter*/, DWORD /*MipFilter*/,
                                     D3DCOLOR ColorKey, D3DXIMAGE_INFO* /*pSrcInfo*/,
                                     PALETTEENTRY* /*pPalette*/, IDirect3DTexture9** ppTexture)
{
    if (!ppTexture) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (!pDevice || !pSrcFile) return D3DERR_INVALIDCALL;
    // Each bitmap's buffers go back to the system when freed: the process's fixed mmap
    // threshold sees to that (platform/win/process_settings.cpp).

    SDL_Surface* loaded = LoadBitmapFile(pSrcFile);
    if (!loaded) return D3DERR_INVALIDCALL;
    const int w = loaded->w, h = loaded->h;
    const bool sizeOk = (Width == D3DX_DEFAULT || Width == 0 || Width == static_cast<UINT>(w)) &&
                        (Height == D3DX_DEFAULT || Height == 0 || Height == static_cast<UINT>(h));
    if (!sizeOk || w <= 0 || h <= 0) {
        SDL_FreeSurface(loaded);
        return D3DERR_INVALIDCALL;
    }

    // Converted straight into the texels the device keeps (RGBA32 is R, G, B, A in memory
    // whatever the byte order; a file without alpha reads opaque): no full-size copy
    // between, each of which would be fresh pages to fault in before the first frame.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    const bool converted = target && SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) == 0 &&
                           SDL_BlitSurface(loaded, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(target);
    SDL_FreeSurface(loaded);
    if (!converted) return D3DERR_INVALIDCALL;

    // Key 0 means no colour key.
    if (ColorKey != 0) {
        const std::uint8_t key[4] = {
            static_cast<std::uint8_t>(ColorKey >> 16), static_cast<std::uint8_t>(ColorKey >> 8),
            static_cast<std::uint8_t>(ColorKey), static_cast<std::uint8_t>(ColorKey >> 24)};
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i] == key[0] && rgba[i + 1] == key[1] && rgba[i + 2] == key[2] && rgba[i + 3] == key[3])
                rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = 0;
    }
    return static_cast<d3d9::DeviceCore*>(pDevice)->CreateTexture(pSrcFile, w, h, std::move(rgba), ppTexture);
}
