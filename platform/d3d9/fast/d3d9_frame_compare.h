// Internal to the fast renderer: what makes two recorded frames look the same, so a frame
// that would show exactly what the window shows need not be drawn again (or only where it
// differs).
#pragma once

#include <vector>

#include "platform/d3d9/fast/d3d9_placement.h"

namespace d3d9 {

// A command that differs from the last drawn frame: where it lay then and lies now, and the
// least depth it had in either.
struct FrameDifference {
    ScreenBox box{1.0f, 1.0f, -1.0f, -1.0f};  // empty (x0 > x1): the command is the same
    float nearest = 0.0f;
};

// How the commands of a frame are to be drawn.
struct FramePlan {
    // Exactly as recorded, over the whole target: with frame skipping off.
    bool plain = true;
    // Else, when not null: only pixels within it can differ from the last drawn frame,
    // which the target still holds; changes then says which commands differ, and where.
    const ScreenBox* area = nullptr;
    const std::vector<FrameDifference>* changes = nullptr;
};

enum class FrameChange {
    kNone,   // the same commands with the same state
    kArea,   // the same but for draws that all lie within the area, some perhaps added or gone
    kWhole,  // clears that differ, come or go
};

// How frame `now` differs from `last`. Matrices are compared bit for bit, resources by
// serial and contents version (never by address). For kArea, area is the union of the
// boxes of the draws that differ, where they showed then and show now, and changes (one
// entry per command of now) says the same of each command alone; draws added or gone count
// as one change, entered at each draw added (or, none added, at the command after them).
FrameChange CompareFrames(const std::vector<PlacedCommand>& now, const std::vector<PlacedCommand>& last,
                          ScreenBox* area, std::vector<FrameDifference>* changes);

}  // namespace d3d9
