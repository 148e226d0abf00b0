// Font files of the theme's faces.
#include "assets/art_theme.h"

namespace theme {

bool OpenFace(FontText& font, const std::string& fontDir, Face face, float pixelSize) {
    static constexpr const char* kFiles[kFaceCount] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                                       "DejaVuSansCondensed-Bold.ttf", "DejaVuSerif-Bold.ttf"};
    return font.Open(fontDir + "/" + kFiles[face], pixelSize);
}

}  // namespace theme
