// The look of the game in one place: colours of the calm dark-blue theme with paper board
// and ivory stones, and the DejaVu faces each kind of text is set in.
#pragma once

#include <string>

#include "assets/art_image.h"
#include "assets/font_text.h"

namespace theme {

inline constexpr Rgb kNavyTop = RgbBytes(30, 46, 78);
inline constexpr Rgb kNavyBottom = RgbBytes(15, 25, 46);
inline constexpr Rgb kShadow = RgbBytes(4, 8, 18);
inline constexpr Rgb kFrameDark = RgbBytes(11, 18, 33);
inline constexpr Rgb kFrameLight = RgbBytes(88, 110, 150);
inline constexpr Rgb kWindowInset = RgbBytes(12, 19, 35);

inline constexpr Rgb kPaper = RgbBytes(243, 237, 222);
inline constexpr Rgb kPaperTint = RgbBytes(231, 223, 203);
inline constexpr Rgb kThinLine = RgbBytes(160, 163, 170);
inline constexpr Rgb kBoxLine = RgbBytes(34, 48, 78);

inline constexpr Rgb kStoneTop = RgbBytes(255, 253, 247);
inline constexpr Rgb kStoneBottom = RgbBytes(236, 229, 212);
inline constexpr Rgb kStoneEdge = RgbBytes(178, 168, 148);
inline constexpr Rgb kGivenDigit = RgbBytes(172, 28, 34);
inline constexpr Rgb kEnteredDigit = RgbBytes(22, 26, 34);

inline constexpr Rgb kAccent = RgbBytes(236, 158, 38);
inline constexpr Rgb kAccentLight = RgbBytes(250, 204, 110);
inline constexpr Rgb kAccentDark = RgbBytes(196, 118, 20);

inline constexpr Rgb kKeyTop = RgbBytes(74, 104, 154);
inline constexpr Rgb kKeyBottom = RgbBytes(46, 68, 110);
inline constexpr Rgb kKeyRim = RgbBytes(128, 154, 200);
inline constexpr Rgb kKeyLabel = RgbBytes(244, 240, 230);
inline constexpr Rgb kTitle = RgbBytes(238, 228, 204);
inline constexpr Rgb kSubtitle = RgbBytes(142, 162, 198);

inline constexpr Rgb kHelpPaper = RgbBytes(244, 239, 226);
inline constexpr Rgb kHelpText = RgbBytes(40, 44, 54);
inline constexpr Rgb kHelpHeading = RgbBytes(30, 46, 84);
inline constexpr Rgb kHelpRule = RgbBytes(214, 150, 44);
inline constexpr Rgb kKeycapFace = RgbBytes(255, 254, 250);
inline constexpr Rgb kKeycapRim = RgbBytes(150, 150, 160);

enum Face { kSans, kSansBold, kCondensedBold, kSerifBold, kFaceCount };
// Opens a face of the DejaVu family from fontDir at a pixel size.
bool OpenFace(FontText& font, const std::string& fontDir, Face face, float pixelSize);
// True when every face of the theme opens (the generator refuses to paint without them).
bool FacesAvailable(const std::string& fontDir);

}  // namespace theme
