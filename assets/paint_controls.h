// The controls at both sides of the board: digit tiles 1-9 in their normal and highlighted
// looks, and the command buttons with their German labels. None of them is blended, so
// each starts from the backdrop pixels around it and has no transparent pixel.
#pragma once

#include <string>

#include "assets/art_image.h"

ArtImage PaintDigitTile(int digit, bool highlighted, const std::string& fontDir);

enum class ButtonKind { kSound, kLoad, kSave, kUndo, kSolve, kHelp, kClose, kClear, kCount };
struct ButtonInfo {
    ButtonKind kind;
    int slot;           // scenery slot the bitmap is drawn in
    const char* label;  // UTF-8
};
// The buttons in slot order, each with the label shown on it.
const ButtonInfo* ButtonTable();
inline constexpr int kButtonCount = static_cast<int>(ButtonKind::kCount);

ArtImage PaintButton(const ButtonInfo& button, const std::string& fontDir);
