// The window icon at one square size: a small board on the navy of the game, with rounded
// corners in the colour key.
#pragma once

#include "assets/art_image.h"

ArtImage PaintIcon(int size);
