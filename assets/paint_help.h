// The two help panels: paper sheets with the German help, keys shown as key caps and
// buttons as small copies of the buttons themselves.
#pragma once

#include <string>

#include "assets/art_image.h"

// Panel 1 (keys) or 2 (mouse and buttons). Lines that do not fit are reported on stderr.
ArtImage PaintHelpPanel(int panel, const std::string& fontDir);
