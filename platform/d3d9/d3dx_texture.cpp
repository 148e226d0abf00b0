// D3DXCreateTextureFromFileExA for bitmaps: SDL reads the .bmp (any depth SDL knows),
// texels equal to the colour key become transparent black, and the device makes the
// texture at the file's own size. Mipmaps, filters and formats other than the default
// are not offered: the game samples its bitmaps unfiltered at the size they are drawn.
// Whatever is not a regular file, or asks for an outsized bitmap, fails as a missing file
// does (see bitmap_file.h). The game's own bitmaps are read without SDL's
// detour (bitmap_decode.h).
#include <utility>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/internal/bitmap_decode.h"
#include "platform/d3d9/internal/d3d9_objects.h"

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
    d3d9::DecodedBitmap bitmap;
    if (!d3d9::DecodeBitmap(pSrcFile, ColorKey, &bitmap)) return D3DERR_INVALIDCALL;
    const int w = bitmap.width, h = bitmap.height;
    const bool sizeOk = (Width == D3DX_DEFAULT || Width == 0 || Width == static_cast<UINT>(w)) &&
                        (Height == D3DX_DEFAULT || Height == 0 || Height == static_cast<UINT>(h));
    if (!sizeOk) return D3DERR_INVALIDCALL;
    return static_cast<d3d9::DeviceCore*>(pDevice)->CreateTexture(pSrcFile, w, h, std::move(bitmap.rgba),
                                                                  ppTexture);
}
