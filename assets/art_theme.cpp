// Font files of the theme's faces.
#include "assets/art_theme.h"

namespace theme {

// Finds each face's file by its enum value, so the file names must stay in the order of Face.
bool OpenFace(FontText& font, const std::string& fontDir, Face face, float pixelSize)
{
    static constexpr const char* kFiles[kFaceCount] = {
        "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSerif-Bold.ttf"};
    return font.Open(fontDir + "/" + kFiles[face], pixelSize);
}

bool FacesAvailable(const std::string& fontDir)
{
    bool all = true;
    for (int face = 0; face < kFaceCount; ++face) {
        FontText font;
        // OpenFace stands before && so that each face is tried even after one has failed.
        all = OpenFace(font, fontDir, static_cast<Face>(face), 12) && all;
    }
    return all;
}

}  // namespace theme
