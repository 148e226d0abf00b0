// The board: the playfield with its grid around the stone positions, the number stones
// (red digits for givens, black for entered ones) and the cell marker.
#pragma once

#include <string>

#include "assets/art_image.h"

ArtImage PaintPlayfield();
// A stone of digit 1-9; given chooses the red digit, otherwise black.
ArtImage PaintStone(int digit, bool given, const std::string& fontDir);
ArtImage PaintTarget();

// The paper colour of the playfield under the world point (for edges that blend into it).
Rgb PaperAt(float worldX, float worldY);
