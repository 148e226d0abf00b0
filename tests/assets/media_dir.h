// Where the tests find the media directory the build generated, and a file in it by the
// game's own relative name.
#pragma once

#include <string>

#include "assets/scene_geometry.h"

inline std::string MediaFile(const std::string& gamePath)
{
    return std::string(NELOX_BINARY_DIR) + "/medien/" + NativeMediaPath(gamePath);
}
