// The program's icon at one square size: a small board on the navy of the game, with
// rounded corners. The window gets it as a bitmap in the colour key, the desktop as PNG
// with real transparency; both show the same picture.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/art_image.h"

// The sizes of the desktop's icon theme that the install ships (hicolor NxN/apps).
inline constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};

// For the window: the corners outside the rounded tile are marked transparent.
ArtImage PaintIcon(int size);
// For the desktop: size x size RGBA bytes, straight (not premultiplied) alpha, the tile's
// rounded edge anti-aliased into the alpha channel.
std::vector<uint8_t> PaintIconRgba(int size);
