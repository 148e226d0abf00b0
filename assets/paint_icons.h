// The window icon at one square size: a small board on the navy of the game.
#pragma once

#include "assets/art_image.h"

ArtImage PaintIcon(int size);
