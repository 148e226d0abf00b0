// Where each bitmap lies on screen, derived from the game's own scene tables: the world
// rectangle of its quad, the pixel size it covers in the client area, and the mapping
// between world units and the bitmap's pixels. Also the list of every file the game loads.
#pragma once

#include <string>
#include <vector>

#include "render/scene_layout.h"

struct SlotGeometry {
    float left = 0, top = 0;      // world position of the quad's top-left corner
    float width = 0, height = 0;  // world size of the quad
    int pixelWidth = 0, pixelHeight = 0;

    float PixelX(float worldX) const { return (worldX - left) / width * pixelWidth; }
    float PixelY(float worldY) const { return (top - worldY) / height * pixelHeight; }
    float WorldX(float pixelX) const { return left + pixelX / pixelWidth * width; }
    float WorldY(float pixelY) const { return top - pixelY / pixelHeight * height; }
};

// A quad of the given list, scaled, with its top-left corner at (left, top).
SlotGeometry QuadGeometry(QuadList quad, float scaleX, float scaleY, float left, float top);
// A scenery slot as it lies when shown (the info panels without their hiding offset).
SlotGeometry SlotGeometryOf(const SceneSlot& slot);
SlotGeometry StoneGeometry(int row, int col);
// The marker is drawn with the stones' scale over a cell from the first cell choice on (only the
// start-up scene shows it a little larger), so it is painted for the stone size.
SlotGeometry TargetGeometry();

// Client-area pixel of a world point (row 0 at the top).
float ScreenX(float worldX);
float ScreenY(float worldY);

// The window of the second background through which the help panels are seen: the panels'
// column in x, and nearly the full height in y.
struct WorldRect {
    float left, top, right, bottom;
};
WorldRect HelpWindow();

// The game names media files with backslashes; on disk they are subdirectories.
std::string NativeMediaPath(const std::string& gamePath);
std::string Formatted(const char* format, int digit);

struct BitmapEntry {
    std::string gamePath;
    SlotGeometry geometry;
};
// Every bitmap the game loads, with the geometry it is drawn for.
std::vector<BitmapEntry> GameBitmaps();

// Window icons beside the media tree's other files, square sizes in pixels.
inline constexpr int kIconSizes[] = {48, 32, 16};
std::string IconPath(int size);  // "icon48.bmp"
