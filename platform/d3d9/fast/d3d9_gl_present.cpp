// The fast renderer's frame planning and presentation: which frames must be drawn, how
// much of a frame needs drawing (each command only where it shows, with the depth buffer
// or without), and showing what was drawn in the window at the 60 Hz pace.
#include <algorithm>

#include "platform/d3d9/fast/d3d9_gl.h"
#include "platform/d3d9/fast/d3d9_sub_buffer.h"
#include "platform/win/internal/frame_pacer.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/sdl_window.h"

namespace d3d9 {

namespace {
long long framesShownInPart = 0;
}  // namespace

bool GlDevice::MustDraw()
{
    return !hasFrame_ || WindowSpoiledCount() != spoiledSeen_;
}

bool GlDevice::DrawFrame(const Frame& frame)
{
    PlaceFrame(frame, &placed_);
    for (PlacedCommand& c : placed_) c.alpha = AlphaFor(c.state.texture);
    if (depth_) CutToPassingDepth(&placed_, width_, height_);
    const std::vector<PlacedCommand>& commands = placed_;
    // One that records what the last drawn frame did shows nothing new; one that differs
    // only in a few draws is drawn only where they lie, then and now.
    const bool skipping = Backends().presentation.frameSkip;
    ScreenBox area = kWholeScreen;
    FrameChange change = FrameChange::kWhole;
    if (skipping && drawnOnce_ && !MustDraw()) change = CompareFrames(commands, lastFrame_, &area, &changes_);
    skipped_ = change == FrameChange::kNone;
    if (skipped_) return false;
    FramePlan plan;
    plan.plain = !skipping;
    plan.area = change == FrameChange::kArea ? &area : nullptr;
    plan.changes = change == FrameChange::kArea ? &changes_ : nullptr;
    PlanFrame(commands, plan);
    drawing_ = &frame;
    Execute(commands.data(), commands.size());
    drawing_ = nullptr;
    lastFrame_ = commands;
    drawnOnce_ = true;
    return true;
}

void GlDevice::SkipFrame()
{
    // The window keeps showing the last drawn frame; only the pace goes on.
    if (!lost_ && Backends().presentation.paced) PaceFrame();
}

void GlDevice::PlanFrame(const std::vector<PlacedCommand>& frame, const FramePlan& plan)
{
    planned_ = false;
    depthless_ = false;
    drawn_ = PixelRect{0, 0, width_, height_};
    if (plan.plain) return;
    AreasOf(frame, width_, height_, depth_, &areas_);
    // Where anything can change: the differences, or the whole target.
    PixelRect region = drawn_;
    if (plan.changes) {
        region = PixelRect{};
        for (const FrameDifference& d : *plan.changes) {
            const PixelRect r = PixelsTouched(d.box, width_, height_);
            if (r.Empty()) continue;
            region = region.Empty() ? r
                                    : PixelRect{std::min(region.x0, r.x0), std::min(region.y0, r.y0),
                                                std::max(region.x1, r.x1), std::max(region.y1, r.y1)};
        }
    }
    depthless_ = depth_ && DepthTestAlwaysPasses(areas_, region);
    planner_.Plan(areas_, plan.changes, depth_ && !depthless_, width_, height_);
    states_.resize(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) states_[i] = StateOf(frame[i]);
    planner_.Group(areas_, states_);
    planned_ = true;
    drawn_ = planner_.Drawn();
}

void GlDevice::ShowFrame()
{
    if (skipped_) {
        SkipFrame();
        return;
    }
    if (lost_) return;
    if (scissorOn_) {
        // Copies to the window and read-backs must see the whole frame.
        glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
    }
    // A frame drawn as recorded (skipping switched off) is shown the plain way as well.
    const bool inPart = planned_;
    planned_ = false;
    depthless_ = false;
    hasFrame_ = true;
    spoiledSeen_ = WindowSpoiledCount();
    // Nobody sees a headless frame; it stays in the back buffer for reading.
    if (Backends().presentation.shown) Present(drawn_, inPart);
    UploadWaitingTextures();  // what the first frame did not draw, now that it shows
    LimitFramesInFlight();
    if (Backends().presentation.paced) PaceFrame();
}

void GlDevice::Present(const PixelRect& drawn, bool inPart)
{
    if (drawn.Empty()) return;  // nothing that shows changed
    if (direct_) {
        // Drawn in the window's own buffer, which no swap may take away. Mesa's copy puts
        // that buffer's own memory and then waits for X's reply; reading the part back to
        // put it without the wait costs more (about 1.5 ns a pixel: 0.8 % of a core for
        // the help panels' 188 x 557 strip at 60 frames a second) than the wake-up does.
        // So in a paced run the server is asked to hold the copy to the frame's slot:
        // the reply then ends the pace's wait as well, one wake-up a frame, not two, and
        // the frame shows at its slot, as a swap at the display's refresh would.
        std::chrono::steady_clock::time_point slot;
        if (Backends().presentation.paced && EarlyForSlot(&slot)) HoldRequestsUntil(slot);
        CopySubBuffer(drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0);
        if (inPart) ++framesShownInPart;
        return;
    }
    int w = width_, h = height_;
    SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
    // Window pixels per frame pixel, the same each way; 0 where the window is no whole
    // multiple of the frame (a size the window manager chose), which only a whole frame fills.
    const int scale = w % width_ == 0 && h % height_ == 0 && w / width_ == h / height_ ? w / width_ : 0;
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (inPart && showsPart_ && scale > 0 && PutPart(drawn, scale, (height_ - drawn.y1) * scale)) {
        ++framesShownInPart;
        return;
    }
    if (inPart && showsPart_ && scale > 0) {
        // Only what was drawn is enlarged and goes to the window, turned the right way up;
        // the rest of it shows the frames before. Each window pixel takes the frame pixel
        // the whole frame's blit would give it, so parts and wholes show the same.
        const int y0 = upsideDown_ ? height_ - drawn.y0 : drawn.y0,
                  y1 = upsideDown_ ? height_ - drawn.y1 : drawn.y1;
        const PixelRect shown{drawn.x0 * scale, drawn.y0 * scale, drawn.x1 * scale, drawn.y1 * scale};
        gl_.BlitFramebuffer(drawn.x0, y0, drawn.x1, y1, shown.x0, shown.y0, shown.x1, shown.y1,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        CopySubBuffer(shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
        ++framesShownInPart;
        return;
    }
    // A swap leaves the window's back buffer undefined: the whole frame, every time; the
    // framebuffer objects' frame is upside down, and the blit turns it round.
    gl_.BlitFramebuffer(0, upsideDown_ ? height_ : 0, width_, upsideDown_ ? 0 : height_, 0, 0, w, h,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(sdlWindow_);
}

// llvmpipe enlarges a blit of the whole board (the flip) several times slower than the
// processor doubles its pixels, and the window's copy of its back buffer is a put of X's
// shared memory as well, which then waits for X's reply; so the part goes there straight,
// the window's back buffer left out, and nothing waits for X. Each window pixel takes the
// frame pixel a nearest blit gives it, so the window shows the same. top: the window row
// the part's top row goes to.
bool GlDevice::PutPart(const PixelRect& drawn, int scale, int top)
{
    // A window X cannot take the put for gets the copy each frame: no read-back first.
    if (!CanPutToWindow()) return false;
    const int w = drawn.x1 - drawn.x0, h = drawn.y1 - drawn.y0;
    shownPart_.resize(static_cast<std::size_t>(w) * h);
    BindFrameForReading();
    // Held upside down, the frame's top row is GL's first: rows come top first.
    // In the buffer's own order, which the software renderer copies as it is; PutEnlarged
    // turns it round.
    glReadPixels(drawn.x0, upsideDown_ ? height_ - drawn.y1 : drawn.y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                 shownPart_.data());
    return PutEnlarged(shownPart_.data(), w, h, !upsideDown_, scale, drawn.x0 * scale, top);
}

void GlDevice::LimitFramesInFlight()
{
    if (!gl_.FenceSync) {
        glFinish();
        return;
    }
    GLsync& oldest = inFlight_[oldestInFlight_];
    if (oldest) {
        // A second is far beyond any frame; past it, drawing goes on rather than hang.
        gl_.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        gl_.DeleteSync(oldest);
    }
    oldest = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    oldestInFlight_ = (oldestInFlight_ + 1) % kFramesInFlight;
}

}  // namespace d3d9

long long FramesShownInPart()
{
    return d3d9::framesShownInPart;
}
