// The OpenGL device's frame planning and presentation: which frames must be drawn, how
// much of a frame needs drawing (the scissor of what changed, the depth buffer or none),
// and showing the drawn frame in the window at the 60 Hz pace.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d9/d3d9_gl.h"
#include "platform/win/host.h"
#include "platform/win/sdl_window.h"

namespace d3d9 {

bool GlDevice::MustDraw()
{
    return !hasFrame_ || WindowSpoiledCount() != spoiledSeen_;
}

void GlDevice::SkipFrame()
{
    // The window keeps showing the last drawn frame; only the pace goes on.
    if (!lost_ && Host().paced) pacer_.Wait();
}

void GlDevice::PlanFrame(const std::vector<FrameCommand>& frame, const FramePlan& plan)
{
    limited_ = !plan.plain && plan.area;
    if (limited_) {
        // Two pixels to spare on each side, whatever way the rasteriser rounds an edge.
        const auto low = [](float ndc, int size) {
            return static_cast<GLint>(std::floor((ndc + 1.0f) * 0.5f * size)) - 2;
        };
        const auto high = [](float ndc, int size) {
            return static_cast<GLint>(std::ceil((ndc + 1.0f) * 0.5f * size)) + 2;
        };
        const GLint x0 = std::max(0, low(plan.area->x0, width_)),
                    y0 = std::max(0, low(plan.area->y0, height_));
        const GLint x1 = std::min(width_, high(plan.area->x1, width_));
        const GLint y1 = std::min(height_, high(plan.area->y1, height_));
        scissor_[0] = x0;
        scissor_[1] = y0;
        scissor_[2] = std::max(0, x1 - x0);
        scissor_[3] = std::max(0, y1 - y0);
    }
    depthless_ = !plan.plain && depth_ && DepthTestPasses(frame);
}

// True when every fragment the frame draws within the scissor would pass the depth test:
// the depth buffer is cleared first, and every depth-tested draw there lies flat at one and
// the same depth no farther than the clear, tested less-or-equal (or always). Then each
// fragment meets the clear or its own depth, as the game's flat scene does, and leaving
// the depth buffer out changes no pixel. What is left in the depth buffer differs, so this
// holds only while every frame clears depth before it draws.
bool GlDevice::DepthTestPasses(const std::vector<FrameCommand>& frame) const
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float cleared = nan, shared = nan;
    const GLint* r = scissor_;
    for (const FrameCommand& c : frame) {
        if (c.kind == FrameCommand::kClear) {
            if (c.clearFlags & D3DCLEAR_ZBUFFER) cleared = c.clearZ;
            continue;
        }
        if (!(cleared == cleared)) return false;  // a draw before any depth clear
        if (limited_) {
            // Pixels the box can touch, on the scissor's terms.
            const GLint x0 = static_cast<GLint>(std::floor((c.box.x0 + 1.0f) * 0.5f * width_)) - 1;
            const GLint x1 = static_cast<GLint>(std::ceil((c.box.x1 + 1.0f) * 0.5f * width_)) + 1;
            const GLint y0 = static_cast<GLint>(std::floor((c.box.y0 + 1.0f) * 0.5f * height_)) - 1;
            const GLint y1 = static_cast<GLint>(std::ceil((c.box.y1 + 1.0f) * 0.5f * height_)) + 1;
            if (x1 <= r[0] || x0 >= r[0] + r[2] || y1 <= r[1] || y0 >= r[1] + r[3]) continue;
        }
        const DrawState& s = c.state;
        if (s.zEnable == D3DZB_FALSE || s.zFunc == D3DCMP_ALWAYS) continue;
        if (s.zFunc != D3DCMP_LESSEQUAL || !(c.depth == c.depth) || c.depth > cleared) return false;
        if (!(shared == shared))
            shared = c.depth;
        else if (std::memcmp(&shared, &c.depth, sizeof shared) != 0)
            return false;
    }
    return true;
}

void GlDevice::ShowFrame()
{
    if (lost_) return;
    if (limited_) {
        // Copies to the window and read-backs must see the whole frame.
        glDisable(GL_SCISSOR_TEST);
        limited_ = false;
    }
    depthless_ = false;
    hasFrame_ = true;
    spoiledSeen_ = WindowSpoiledCount();
    if (Host().headless) {
        // Nobody sees it, and it stays in the back buffer for reading.
    } else {
        int w = width_, h = height_;
        SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(sdlWindow_);
    }
    LimitFramesInFlight();
    if (Host().paced) pacer_.Wait();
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
