// Internal to platform/d3d9: drawing a frame with as few pixels as give the same picture.
// Each command's area says which pixels it can touch, which it surely makes its own and
// which it surely leaves alone; the planner cuts the target into cells along those edges,
// finds in each cell the last command that makes it its own (so nothing before it needs
// drawing there) and, for a frame that differs from the last drawn one in a few commands,
// which cells can show the difference at all. What is left is a list of scissored draws
// and the box of pixels that may have changed, which is all that needs presenting.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d9/fast/d3d9_frame_compare.h"

namespace d3d9 {

// Pixels of the target the way GL counts them: from the bottom left, x0..x1 and y0..y1
// half-open.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// What one recorded command can do to the pixels of the target.
struct DrawArea {
    PixelRect touch;        // every pixel it can change, and two more around them
    PixelRect footprint;    // every pixel its triangles reach, and one more around them
    PixelRect cover;        // pixels it makes wholly its own where its fragments pass the depth test,
    PixelRect hole;         // except these
    PixelRect keep;         // pixels it surely leaves as they are
    bool blendOff = false;  // in cover but not hole, drawing it unblended gives the same pixels
    bool clear = false;
    bool writesDepth = false;
    bool alwaysPasses = false;  // no depth test, or one that always passes
    bool testsLessEqual = false;
    float depth = 0.0f;    // shared by all its fragments (a clear: its value), else NaN
    float nearest = 0.0f;  // the least depth of any of its fragments
};

// The areas of a frame's commands on a width x height target with (or without) a depth
// buffer. Pending commands only: it reads their textures.
void AreasOf(const std::vector<PlacedCommand>& frame, int width, int height, bool depthBuffer,
             std::vector<DrawArea>* areas);

// The pixels a box can touch, with two to spare on each side for the rasteriser's rounding.
PixelRect PixelsTouched(const ScreenBox& box, int width, int height);

// True when every fragment the frame draws within region would pass the depth test: the
// depth buffer is cleared first, and every depth-tested draw there lies flat at one and the
// same depth no farther than the clear, tested less-or-equal. Then each fragment meets the
// clear or its own depth, as the game's flat scene does, and leaving the depth test out
// changes no pixel. What is left in the depth buffer differs, so this holds only while
// every frame clears depth before it draws (or the plan rebuilds depth where it draws).
bool DepthTestAlwaysPasses(const std::vector<DrawArea>& areas, const PixelRect& region);

struct PlannedDraw {
    enum Flags : std::uint8_t {
        kNoBlend = 1,    // drawn unblended: its texels there are opaque
        kForcePass = 2,  // its depth test always passes: it would pass everywhere here, and
                         // what it covers is not drawn, so depth holds nothing to test against
    };
    std::uint16_t command;
    std::uint8_t flags;
    PixelRect rect;
};

class DrawPlanner {
public:
    DrawPlanner();
    // differences: one per command, or null when every pixel is to be drawn anew.
    // depthTested: the frame is drawn with its depth test, not every fragment passing it.
    void Plan(const std::vector<DrawArea>& areas, const std::vector<FrameDifference>* differences,
              bool depthTested, int width, int height);
    // Each command in as few rectangles as the cells allow; in command order, unless Group
    // moved some.
    const std::vector<PlannedDraw>& Draws() const { return draws_; }
    // Whether the draw may be scissored to all that is drawn (Drawn()) in place of its own
    // rectangle: it changes no pixel outside that rectangle anyway.
    bool FitsItsRect(const std::vector<DrawArea>& areas, const PlannedDraw& draw) const;
    // Moves draws next to earlier ones of the same state (states: one key per command; the
    // flags and the scissor count as well), where no draw in between shares a pixel with
    // them, so the picture stays the same: each change of state costs the software
    // renderer far more than a draw.
    void Group(const std::vector<DrawArea>& areas, const std::vector<std::uint64_t>& states);
    // The box of every pixel drawn: all that can differ from the last presented frame.
    const PixelRect& Drawn() const { return drawn_; }
    // Some drawn pixel has no clear and no covering draw under it: the frame is drawn over
    // what the target holds there.
    bool OverOldPixels() const { return overOld_; }

private:
    static constexpr int kMaxEdges = 96;
    static constexpr int kMaxCells = (kMaxEdges - 1) * (kMaxEdges - 1);
    int Edges(std::array<int, kMaxEdges>& edges, int* gathered, int count, int low, int high) const;
    // The cells within r: columns [*c0, *c1), rows [*r0, *r1).
    bool CellsOf(const PixelRect& r, int* c0, int* c1, int* r0, int* r1) const;
    PixelRect Cell(int column, int row) const;

    std::vector<PlannedDraw> draws_;
    PixelRect drawn_;
    bool overOld_ = false;
    std::array<int, kMaxEdges> xs_{}, ys_{};
    int columns_ = 0, rows_ = 0;
    std::array<int, 4096> gatheredX_{}, gatheredY_{};
    // Per cell: the command drawing starts with, and whether that command hid the last
    // drawn frame's commands before it as well.
    std::array<std::int16_t, kMaxCells> start_{};
    std::array<bool, kMaxCells> hidesOld_{};
    std::array<bool, kMaxCells> needed_{};
    std::vector<PixelRect> differing_;
    std::vector<std::uint16_t> blockers_;
    std::vector<PlannedDraw> grouped_;
    std::vector<std::uint64_t> keys_;
};

}  // namespace d3d9
