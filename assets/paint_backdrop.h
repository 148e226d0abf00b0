// The two backgrounds. Both show the same backdrop (navy cloth, the board's frame, the
// shadows of tiles and buttons, the title); the second one is blended over everything and
// leaves the help window pure blue so the panels behind it show through.
#pragma once

#include <string>

#include "assets/art_image.h"
#include "assets/scene_geometry.h"

// Paints the backdrop into an image that covers the world rectangle of geometry, so tiles
// and buttons can start from exactly the pixels that surround them on screen.
void PaintBackdrop(ArtImage& image, const SlotGeometry& geometry, const std::string& fontDir);

ArtImage PaintFirstBackground(const std::string& fontDir);
ArtImage PaintSecondBackground(const std::string& fontDir);

// The image-pixel rectangle of a world rectangle under geometry.
PixelRect ImageRect(const SlotGeometry& geometry, WorldRect world);
WorldRect WorldRectOf(const SlotGeometry& geometry);
