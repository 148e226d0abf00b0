// Internal to platform/d3d9: the fast renderer, the default (the plain one,
// d3d9_plain_renderer.cpp, is the reference it is held to). It draws each recorded frame into a back
// buffer that keeps the last drawn frame (a hidden window's own buffer, else a framebuffer
// object copied to the window), so a frame that shows nothing new is not drawn and one
// that changes little is drawn only where it changes, and the last presented frame stays
// readable for screenshots. Fixed-function GL of the compatibility profile, state changed
// only where a draw needs it. Its rooms: d3d9_gl_device.cpp (creation, back buffer,
// resources), d3d9_gl_draw.cpp (state and drawing), d3d9_gl_present.cpp (frame planning
// and presentation), d3d9_gl_readback.cpp (reading the frame back).
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <vector>

#include "platform/d3d9/fast/d3d9_frame_compare.h"
#include "platform/d3d9/fast/d3d9_frame_plan.h"
#include "platform/d3d9/fast/d3d9_sub_buffer.h"
#include "platform/d3d9/internal/d3d9_frame_renderer.h"
#include "platform/d3d9/internal/d3d9_gl_common.h"
#include "platform/d3d9/internal/d3d9_objects.h"

namespace d3d9 {

// The entry points beyond OpenGL 1.1 the fast renderer draws with besides the shared ones.
struct GlFunctions : GlEntryPoints {
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLDELETEBUFFERSPROC DeleteBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERDATAPROC BufferData;
    // Fences, where the context has them (null otherwise).
    PFNGLFENCESYNCPROC FenceSync;
    PFNGLCLIENTWAITSYNCPROC ClientWaitSync;
    PFNGLDELETESYNCPROC DeleteSync;
    // Assembly fragment programs, where the context has them (ProgramString null
    // otherwise): the depth rounding. Not GLSL: a GLSL compile makes Mesa build its whole
    // library of built-in functions, megabytes the game would carry for its whole run.
    PFNGLGENPROGRAMSARBPROC GenPrograms;
    PFNGLBINDPROGRAMARBPROC BindProgram;
    PFNGLDELETEPROGRAMSARBPROC DeletePrograms;
    PFNGLPROGRAMSTRINGARBPROC ProgramString;
    bool Load();
};

class GlDevice final : public FrameRenderer {
public:
    GlDevice(HWND window, SDL_Window* sdlWindow, SDL_GLContext context, const GlFunctions& gl, int width,
             int height, bool depth);
    // Makes the back buffer; false when the context cannot. showsPart: the window can be
    // shown part of its buffer.
    bool CreateBackBuffer(bool showsPart);
    // The last presented frame, rows top to bottom, R, G, B, A; false before the first.
    bool ReadFrame(std::vector<std::uint8_t>* rgba, int* width, int* height) override;
    bool ReadPixel(int x, int y, std::uint8_t rgba[4]) override;
    // The window goes away: let go of every OpenGL object while its context still exists;
    // from then on nothing draws.
    void WindowGone();
    HWND Window() const { return window_; }
    // What the test seam asks of the back buffer (d3d9_test_seam.h).
    static bool ForcedFramebufferObjects();
    static bool ForcedWholeFrames();

    ~GlDevice() override;
    bool UploadTexture(Texture* texture) override;
    void ReleaseTexture(Texture* texture) override;
    bool ReadTexel(const Texture* texture, int x, int y, std::uint8_t rgba[4]) override;
    bool CreateBuffer(VertexBuffer* buffer) override;
    void UploadBuffer(VertexBuffer* buffer) override;
    void ReleaseBuffer(VertexBuffer* buffer) override;
    // Compares the frame with the last one drawn: the same is skipped, one that differs in
    // a few draws is drawn only where they lie (d3d9_gl_present.cpp).
    bool DrawFrame(const Frame& frame) override;
    void ShowFrame() override;

private:
    void Execute(const PlacedCommand* commands, std::size_t count);
    // True when the window may no longer show the last drawn frame (exposed, moved, a new
    // back buffer), so the next frame must be drawn even if it records the same.
    bool MustDraw();
    void SkipFrame();
    // Before the frame's commands are executed: how to draw them the cheapest way that
    // gives the same pixels.
    void PlanFrame(const std::vector<PlacedCommand>& frame, const FramePlan& plan);
    // The last frame drawn, for comparing the next with (its pointers are not used), and
    // what the comparison found, command by command.
    std::vector<PlacedCommand> lastFrame_;
    std::vector<PlacedCommand> placed_;  // the frame being drawn, its hidden draws left out
    std::vector<FrameDifference> changes_;
    bool drawnOnce_ = false;
    bool skipped_ = false;            // the frame DrawFrame was handed last
    const Frame* drawing_ = nullptr;  // the frame being drawn, for its kept vertices

    // One per distinct bitmap, with the number of textures drawing from it; none: a bitmap
    // kept in the atlas page for the next texture of it, or (name 0) a free entry.
    struct GlTexture {
        GLuint name = 0;     // its own texture, or the atlas page
        int x = -1, y = -1;  // where its texels start in the page; -1 for one of its own
        std::uint64_t hash = 0;
        int width = 0, height = 0;
        int users = 0;
        std::vector<std::uint8_t> texels;  // in the page only: the bitmap, rows top to bottom
        GLuint own = 0;  // in the page only: a texture of its own for draws that wrap further
        // Of its own only, loaded before the first frame and not drawn yet: the bitmap, rows
        // top to bottom, that goes to GL when first drawn or once the first frame shows.
        std::vector<std::uint8_t> waiting;
        bool opaque = false;  // every texel's alpha 255
        TexelAlpha alpha;     // for planning: which texels a blended draw lets through
    };
    // Neither side a power of two, like the bitmaps of their own (the backgrounds, the
    // playfield): the software renderer compiles its wrapping apart for power-of-two sizes,
    // so a page 512 wide would cost the first frame two more fragment variants.
    static constexpr int kAtlasWidth = 520, kAtlasHeight = 384;
    struct AtlasSlot {
        int x, y, width, height;  // border included
    };
    bool MakeFramebuffers();
    // Where the last presented frame can be read: framebuffer and buffer.
    void BindFrameForReading();
    void ReleaseGl();
    void ResetGlState();
    // Depth as the designed 16-bit buffer keeps it, in a deeper one (d3d9_gl_depth.cpp).
    bool MakeDepthRounding();
    void ReleaseDepthRounding();
    GLuint DepthProgram(int variant);
    void RoundDepth(bool on, const DrawState& s, bool textured);
    double DepthToClear(double z) const;
    static GLenum DepthFormat();
    void ExecutePlanned(const PlacedCommand* commands);
    void Clear(const FrameCommand& command);
    void Draw(const PlacedCommand& command, std::uint8_t planFlags);
    void ApplyStage(const DrawState& s, const GlTexture* atlased);
    void Scissor(const PixelRect& r);
    std::uint64_t StateOf(const FrameCommand& command) const;
    // Shows the drawn part of the back buffer in the window, or with inPart false the whole
    // frame by a swap; the one place a frame leaves for the window.
    void Present(const PixelRect& drawn, bool inPart);
    // The drawn part at any whole scale: read back, enlarged on the processor and put to the
    // window by X; false where X cannot (then GL enlarges and copies it).
    bool PutPart(const PixelRect& drawn, int scale, int top);
    // Holds the frames the renderer has yet to finish to two: waits for the one before last.
    void LimitFramesInFlight();

    HWND window_;
    SDL_Window* sdlWindow_;
    SDL_GLContext context_;
    GlFunctions gl_;
    const int width_, height_;
    const bool depth_;
    bool lost_ = false;
    bool hasFrame_ = false;
    // The back buffer: colour and depth, and the same colour alone, which the software
    // renderer fills several times faster (it has no depth buffer to keep up).
    GLuint framebuffer_ = 0, colorOnly_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    // How the frame being drawn is drawn: by the plan (each command only where it shows,
    // scissored), and into colorOnly_ without depth test; and the pixels that can differ
    // from the last frame presented (GL's pixels from the bottom left).
    bool planned_ = false;
    bool depthless_ = false;
    PixelRect drawn_;
    std::vector<DrawArea> areas_;
    std::vector<std::uint64_t> states_;  // StateOf each command
    DrawPlanner planner_;
    // The window can be shown a part of the frame, not only the whole; and the frame is
    // drawn straight into the window's own buffer, which keeps it (no framebuffer objects).
    bool showsPart_ = false;
    bool direct_ = false;
    // Framebuffer objects hold the frame upside down (clip control's upper-left origin): GL
    // rasterises them with rows the other way round from a window's own buffer, and the
    // frame must be the one the window's buffer gets, to the last pixel of a slanted edge.
    // Rectangles stay in the window's terms; scissors, copies and read-backs turn them.
    bool upsideDown_ = false;
    PixelRect appliedScissor_;
    bool scissorOn_ = false;
    int appliedDepthTest_ = -1;  // GL_DEPTH_TEST as last set, -1 unknown
    // The designed device has a 16-bit depth buffer: a stone a hair behind the playfield
    // rounds to its depth there and passes the less-or-equal test. Where the buffer drawn
    // into keeps more bits, depth-tested draws go through a fragment program that rounds
    // each fragment's depth to 16 bits, so every desktop's GL draws the designed picture.
    bool roundDepth_ = false;
    // One program for each way stage 0 can combine (RoundingVariant), made when first drawn.
    static constexpr int kRoundingVariants = 128;
    static constexpr int kRoundingUnknown = -2, kRoundingOff = -1;
    GLuint depthPrograms_[kRoundingVariants] = {};
    int appliedRounding_ = kRoundingUnknown;  // the variant as last bound, or off, or unknown
    // A software renderer queues frames without limit when nothing waits for them (headless,
    // nothing swapped), each holding megabytes: a fence after each drawn frame, the oldest
    // waited for before the next is queued.
    static constexpr int kFramesInFlight = 2;
    GLsync inFlight_[kFramesInFlight] = {};
    int oldestInFlight_ = 0;
    std::vector<std::uint32_t> shownPart_;  // the part PutPart reads back, kept for the next
    bool SameTexels(const GlTexture& e, const std::vector<std::uint8_t>& rgba);
    bool PlaceInAtlas(GlTexture* e);
    void UploadToAtlas(const GlTexture& e);
    bool EvictFromAtlas();
    void Forget(GlTexture* e);
    void UploadWaiting(GlTexture* e);
    void UploadWaitingTextures();
    bool texturesWaiting_ = false;  // some GlTexture has its bitmap waiting
    // Whether a draw blended by its source alpha shows exactly what it shows as recorded.
    bool BlendsAlike(const FrameCommand& c) const;
    void ReleaseTextures();
    // The GL texture a draw samples; inAtlas: through the page, so the texture matrix
    // must pick its bitmap out.
    GLuint TextureFor(const PlacedCommand& c, bool* inAtlas);
    // What the texture's alpha lets through, as its bitmap's entry keeps it.
    TexelAlpha AlphaFor(const Texture* texture) const;
    std::vector<GlTexture> glTextures_;
    GLuint atlas_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // the row of the page being filled
    std::vector<AtlasSlot> freeSlots_;
    // The texels of the texture read last, so reading many of one texture reads it once.
    std::uint64_t texelsOf_ = 0;
    std::vector<std::uint8_t> texels_;
    unsigned spoiledSeen_ = 0;  // WindowSpoiledCount() when the last frame was drawn

    // What GL has now, so a draw changes only what differs.
    DrawState applied_;
    std::uint64_t appliedTexture_ = ~0ull;
    std::uint64_t appliedStream_ = ~0ull;
    bool appliedTextureOn_ = false;
    bool appliedColorArray_ = false;
    int appliedEnv_ = -1;  // 0 replace, 1 combine
    bool stateKnown_ = false;
    DrawState appliedStage_;  // stage 0 as last set for a textured draw
    // and the place in the atlas page the texture matrix picked: x, y, width, height
    int appliedPlace_[4] = {-1, -1, -1, -1};
    bool stageKnown_ = false;
};

// The OpenGL device alive now, or null.
GlDevice* LiveGlDevice();

}  // namespace d3d9
