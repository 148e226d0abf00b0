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
    // RGBA32 is R, G, B, A in memory whatever the byte order.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    const bool hadAlpha = loaded->format->Amask != 0;
    SDL_FreeSurface(loaded);
    if (!surface) return D3DERR_INVALIDCALL;

    const int w = surface->w, h = surface->h;
    const bool sizeOk = (Width == D3DX_DEFAULT || Width == 0 || Width == static_cast<UINT>(w)) &&
                        (Height == D3DX_DEFAULT || Height == 0 || Height == static_cast<UINT>(h));
    if (!sizeOk || w <= 0 || h <= 0) {
        SDL_FreeSurface(surface);
        return D3DERR_INVALIDCALL;
    }

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    const auto* src = static_cast<const std::uint8_t*>(surface->pixels);
    const std::uint8_t keyA = ColorKey >> 24, keyR = ColorKey >> 16, keyG = ColorKey >> 8, keyB = ColorKey;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = src + static_cast<std::size_t>(y) * surface->pitch;
        std::uint8_t* out = &rgba[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, row += 4, out += 4) {
            const std::uint8_t a = hadAlpha ? row[3] : 0xff;
            // Key 0 means no colour key.
            if (ColorKey != 0 && row[0] == keyR && row[1] == keyG && row[2] == keyB && a == keyA) {
                out[0] = out[1] = out[2] = out[3] = 0;
            } else {
                out[0] = row[0];
                out[1] = row[1];
                out[2] = row[2];
                out[3] = a;
            }
        }
    }
    SDL_FreeSurface(surface);
    return static_cast<d3d9::DeviceCore*>(pDevice)->CreateTexture(pSrcFile, w, h, std::move(rgba), ppTexture);
}
