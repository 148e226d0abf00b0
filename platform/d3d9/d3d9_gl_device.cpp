// The OpenGL device: creation on the main window's context, textures and vertex buffers
// as GL objects, a recorded frame turned into GL draws, and presentation.
// Conventions carried over from Direct3D: row-vector matrices load unchanged (a row-major
// D3D matrix is the column-major GL matrix of its transpose), the projection's depth 0..1
// is moved to GL's -1..1 by one extra matrix, point sampling with wrapping texture
// addresses, stage 0 colour and alpha from the stage states (texture x diffuse and texture
// alpha by default), white diffuse without a diffuse colour, black when lit (no lights
// exist here). Left out: stages above 0, partial clears, mipmaps, stencil.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/d3d9/d3d9_backends.h"
#include "platform/d3d9/d3d9_gl.h"
#include "platform/win/host.h"
#include "platform/win/sdl_window.h"
#include "platform/win/window.h"

namespace d3d9 {

namespace {

GlDevice* liveDevice = nullptr;

void OnWindowGone(HWND window)
{
    if (liveDevice && liveDevice->Window() == window) liveDevice->WindowGone();
}

GLenum CompareFunc(DWORD f)
{
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    case D3DCMP_ALWAYS: return GL_ALWAYS;
    default: return GL_LEQUAL;
    }
}

GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
    }
}

// Stage 0 has no earlier stage, so "current" is the diffuse colour.
GLenum StageSource(DWORD arg) { return (arg & 0xf) == D3DTA_TEXTURE ? GL_TEXTURE : GL_PRIMARY_COLOR; }

// One channel group (colour or alpha) of stage 0 as a GL combiner.
void Combine(GLenum combine, GLenum source0, GLenum source1, DWORD op, DWORD arg1, DWORD arg2)
{
    GLenum mode = GL_REPLACE;
    GLenum first = GL_PRIMARY_COLOR;  // a disabled stage passes the diffuse colour on
    switch (op) {
    case D3DTOP_MODULATE: mode = GL_MODULATE; first = StageSource(arg1); break;
    case D3DTOP_SELECTARG1: first = StageSource(arg1); break;
    case D3DTOP_SELECTARG2: first = StageSource(arg2); break;
    default: break;
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    glTexEnvi(GL_TEXTURE_ENV, source0, first);
    glTexEnvi(GL_TEXTURE_ENV, source1, StageSource(arg2));
}

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

D3DMATRIX Product(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return p;
}

}  // namespace

GlDevice* LiveGlDevice() { return liveDevice; }

bool GlFunctions::Load()
{
    struct Entry {
        void** slot;
        const char* name;
    };
    const Entry entries[] = {
        {reinterpret_cast<void**>(&GenFramebuffers), "glGenFramebuffers"},
        {reinterpret_cast<void**>(&DeleteFramebuffers), "glDeleteFramebuffers"},
        {reinterpret_cast<void**>(&BindFramebuffer), "glBindFramebuffer"},
        {reinterpret_cast<void**>(&FramebufferRenderbuffer), "glFramebufferRenderbuffer"},
        {reinterpret_cast<void**>(&CheckFramebufferStatus), "glCheckFramebufferStatus"},
        {reinterpret_cast<void**>(&GenRenderbuffers), "glGenRenderbuffers"},
        {reinterpret_cast<void**>(&DeleteRenderbuffers), "glDeleteRenderbuffers"},
        {reinterpret_cast<void**>(&BindRenderbuffer), "glBindRenderbuffer"},
        {reinterpret_cast<void**>(&RenderbufferStorage), "glRenderbufferStorage"},
        {reinterpret_cast<void**>(&BlitFramebuffer), "glBlitFramebuffer"},
        {reinterpret_cast<void**>(&GenBuffers), "glGenBuffers"},
        {reinterpret_cast<void**>(&DeleteBuffers), "glDeleteBuffers"},
        {reinterpret_cast<void**>(&BindBuffer), "glBindBuffer"},
        {reinterpret_cast<void**>(&BufferData), "glBufferData"},
    };
    for (const Entry& e : entries) {
        *e.slot = SDL_GL_GetProcAddress(e.name);
        if (!*e.slot) {
            std::fprintf(stderr, "nelox: OpenGL lacks %s\n", e.name);
            return false;
        }
    }
    return true;
}

HRESULT CreateGlDevice(HWND focusWindow, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    SDL_Window* window = SdlWindowOf(focusWindow);
    SDL_GLContext context = SdlGlContextOf(focusWindow);
    if (!window || !context || liveDevice) return D3DERR_NOTAVAILABLE;
    if (SDL_GL_MakeCurrent(window, context) != 0) return D3DERR_NOTAVAILABLE;
    GlFunctions gl;
    if (!gl.Load()) return D3DERR_NOTAVAILABLE;

    // Size 0 means the client area, and the caller learns the size, as with Direct3D.
    int width = 0, height = 0;
    GetClientSize(focusWindow, &width, &height);
    if (params->BackBufferWidth) width = static_cast<int>(params->BackBufferWidth);
    if (params->BackBufferHeight) height = static_cast<int>(params->BackBufferHeight);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return D3DERR_INVALIDCALL;
    params->BackBufferWidth = width;
    params->BackBufferHeight = height;

    GlDevice* created = new GlDevice(focusWindow, window, context, gl, width, height,
                                     params->EnableAutoDepthStencil != FALSE);
    if (!created->CreateBackBuffer()) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    if (!Host().headless) SDL_GL_SetSwapInterval(Host().paced ? 1 : 0);
    *device = created;
    return S_OK;
}

// --- the device

GlDevice::GlDevice(HWND window, SDL_Window* sdlWindow, SDL_GLContext context, const GlFunctions& gl, int width,
                   int height, bool depth)
    : DeviceCore(false, depth), window_(window), sdlWindow_(sdlWindow), context_(context), gl_(gl), width_(width),
      height_(height), depth_(depth)
{
    liveDevice = this;
    SetWindowGoneHook(OnWindowGone);
}

GlDevice::~GlDevice()
{
    if (!lost_) {
        SDL_GL_MakeCurrent(sdlWindow_, context_);
        ReleaseGl();
    }
    SetWindowGoneHook(nullptr);
    liveDevice = nullptr;
}

void GlDevice::WindowGone()
{
    if (lost_) return;
    ReleaseGl();
    lost_ = true;
}

void GlDevice::ReleaseGl()
{
    DetachResources();
    if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
    if (colorOnly_) gl_.DeleteFramebuffers(1, &colorOnly_);
    if (colorBuffer_) gl_.DeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) gl_.DeleteRenderbuffers(1, &depthBuffer_);
    framebuffer_ = colorOnly_ = colorBuffer_ = depthBuffer_ = 0;
    hasFrame_ = false;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// The back buffer's framebuffer objects: colour, and depth when asked for; and the colour
// alone.
bool GlDevice::MakeFramebuffers()
{
    gl_.GenRenderbuffers(1, &colorBuffer_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    if (depth_) {
        gl_.GenRenderbuffers(1, &depthBuffer_);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
    }
    bool complete = true;
    for (GLuint* fbo : {&framebuffer_, &colorOnly_}) {
        gl_.GenFramebuffers(1, fbo);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, *fbo);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
        if (fbo == &framebuffer_ && depth_)
            gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        complete = complete && gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete && glGetError() == GL_NO_ERROR;
}

bool GlDevice::CreateBackBuffer()
{
    while (glGetError() != GL_NO_ERROR) {
    }
    // The back buffer must keep the last drawn frame: frames that show nothing new are not
    // drawn, and frames that change little are drawn only where they change. A swap leaves
    // a visible window's buffer undefined, so framebuffer objects are the back buffer, and
    // a visible window gets a copy of each drawn frame.
    if (!MakeFramebuffers()) {
        std::fprintf(stderr, "nelox: OpenGL cannot make a %d x %d back buffer\n", width_, height_);
        return false;
    }
    ResetGlState();
    return true;
}

// Puts GL into a known state that matches Direct3D's defaults where nothing is cached.
void GlDevice::ResetGlState()
{
    glViewport(0, 0, width_, height_);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);
    glDepthRange(0.0, 1.0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    appliedDepthTest_ = -1;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    appliedEnv_ = 1;
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    stateKnown_ = false;
    stageKnown_ = false;
}

// --- resources

bool GlDevice::UploadTexture(Texture* t)
{
    if (lost_) return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (t->width > maxSize || t->height > maxSize) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &t->glName);
    glBindTexture(GL_TEXTURE_2D, t->glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    appliedTexture_ = ~0ull;  // the binding changed behind the cache
    if (glGetError() != GL_NO_ERROR) return false;
    // GL keeps its own copy; a second one here would only double the game's texture memory.
    std::vector<std::uint8_t>().swap(t->rgba);
    return true;
}

void GlDevice::DeleteTexture(Texture* t)
{
    if (t->glName && !lost_) glDeleteTextures(1, &t->glName);
    t->glName = 0;
    appliedTexture_ = ~0ull;
    if (texelsOf_ == t->serial) {
        texelsOf_ = 0;
        std::vector<std::uint8_t>().swap(texels_);
    }
}

bool GlDevice::ReadTexel(const Texture* t, int x, int y, std::uint8_t rgba[4])
{
    if (lost_ || !t->glName) return false;
    if (texelsOf_ != t->serial) {
        texels_.resize(static_cast<std::size_t>(t->width) * t->height * 4);
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels_.data());
        appliedTexture_ = ~0ull;
        texelsOf_ = t->serial;
    }
    // Uploaded top row first, so it reads back the same way.
    std::memcpy(rgba, &texels_[(static_cast<std::size_t>(y) * t->width + x) * 4], 4);
    return true;
}

bool GlDevice::CreateBufferStorage(VertexBuffer* b)
{
    if (lost_) return false;
    gl_.GenBuffers(1, &b->glName);
    UploadBuffer(b);
    return b->glName != 0;
}

void GlDevice::UploadBuffer(VertexBuffer* b)
{
    if (lost_ || !b->glName) return;
    gl_.BindBuffer(GL_ARRAY_BUFFER, b->glName);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b->bytes.size()), b->bytes.data(), GL_STATIC_DRAW);
}

void GlDevice::DeleteBuffer(VertexBuffer* b)
{
    if (b->glName && !lost_) gl_.DeleteBuffers(1, &b->glName);
    b->glName = 0;
    appliedStream_ = ~0ull;
}

// --- drawing

void GlDevice::Execute(const FrameCommand* commands, std::size_t count)
{
    if (lost_) return;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, depthless_ ? colorOnly_ : framebuffer_);
    if (limited_) {
        // Clears keep to the scissor as well, so the rest of the last frame stays as drawn.
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const FrameCommand& c = commands[i];
        if (c.kind == FrameCommand::kDraw) {
            Draw(c);
            continue;
        }
        // Clear ignores the write switches, as in Direct3D.
        GLbitfield bits = 0;
        if (c.clearFlags & D3DCLEAR_TARGET) {
            bits |= GL_COLOR_BUFFER_BIT;
            glClearColor(((c.clearColor >> 16) & 0xff) / 255.0f, ((c.clearColor >> 8) & 0xff) / 255.0f,
                         (c.clearColor & 0xff) / 255.0f, ((c.clearColor >> 24) & 0xff) / 255.0f);
        }
        if (c.clearFlags & D3DCLEAR_ZBUFFER) {
            bits |= GL_DEPTH_BUFFER_BIT;
            glClearDepth(c.clearZ);
            glDepthMask(GL_TRUE);
            applied_.zWrite = TRUE;
        }
        if (bits) glClear(bits);
    }
}

void GlDevice::Draw(const FrameCommand& c)
{
    const DrawState& s = c.state;
    const bool all = !stateKnown_;
    stateKnown_ = true;

    const int depthTest = s.zEnable != D3DZB_FALSE && depth_ && !depthless_;
    if (depthTest != appliedDepthTest_) {
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        appliedDepthTest_ = depthTest;
    }
    if (all || s.zFunc != applied_.zFunc) glDepthFunc(CompareFunc(s.zFunc));
    if (all || s.zWrite != applied_.zWrite) glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (all || s.cullMode != applied_.cullMode) {
        // Direct3D culls by the winding seen on screen, as GL does; D3DCULL_CCW drops
        // counter-clockwise triangles.
        if (s.cullMode == D3DCULL_CW || s.cullMode == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(s.cullMode == D3DCULL_CCW ? GL_CW : GL_CCW);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    if (all || s.alphaBlend != applied_.alphaBlend) {
        if (s.alphaBlend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (all || s.srcBlend != applied_.srcBlend || s.destBlend != applied_.destBlend)
        glBlendFunc(BlendFactor(s.srcBlend), BlendFactor(s.destBlend));

    if (all || !SameMatrix(s.projection, applied_.projection)) {
        // Direct3D's clip depth runs 0..w, GL's -w..w: z' = 2z - w.
        D3DMATRIX toGl = {};
        toGl._11 = toGl._22 = toGl._44 = 1.0f;
        toGl._33 = 2.0f;
        toGl._43 = -1.0f;
        const D3DMATRIX p = Product(s.projection, toGl);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&p._11);
    }
    if (all || !SameMatrix(s.world, applied_.world) || !SameMatrix(s.view, applied_.view)) {
        const D3DMATRIX worldView = Product(s.world, s.view);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&worldView._11);
    }

    // Vertices: position, then the diffuse colour, then the texture coordinates.
    VertexBuffer* vb = s.stream;
    const bool diffuse = (s.fvf & D3DFVF_DIFFUSE) != 0 && !s.lighting;
    const bool texCoords = (s.fvf & D3DFVF_TEX1) != 0;
    if (all || vb->serial != appliedStream_ || s.streamOffset != applied_.streamOffset ||
        s.streamStride != applied_.streamStride || s.fvf != applied_.fvf) {
        gl_.BindBuffer(GL_ARRAY_BUFFER, vb->glName);
        const char* base = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(s.streamOffset));
        glVertexPointer(3, GL_FLOAT, s.streamStride, base);
        UINT offset = 12;
        if (s.fvf & D3DFVF_DIFFUSE) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s.streamStride, base + offset);
            offset += 4;
        }
        if (texCoords) glTexCoordPointer(2, GL_FLOAT, s.streamStride, base + offset);
        appliedStream_ = vb->serial;
    }
    if (all || diffuse != appliedColorArray_) {
        if (diffuse)
            glEnableClientState(GL_COLOR_ARRAY);
        else
            glDisableClientState(GL_COLOR_ARRAY);
        appliedColorArray_ = diffuse;
    }
    // Lit without lights is black; unlit without a diffuse colour is white.
    if (!diffuse) {
        if (s.lighting)
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        else
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    const bool textured = s.texture && texCoords;
    if (all || textured != appliedTextureOn_) {
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        appliedTextureOn_ = textured;
    }
    if (textured) {
        if (s.texture->serial != appliedTexture_) {
            glBindTexture(GL_TEXTURE_2D, s.texture->glName);
            appliedTexture_ = s.texture->serial;
        }
        ApplyStage(s);
    }
    applied_ = s;
    applied_.texture = nullptr;
    applied_.stream = nullptr;

    glDrawArrays(c.primitive == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES, c.startVertex,
                 c.vertexCount);
}

namespace {

// Whether stage 0 yields the texel unchanged, colour and alpha, when the diffuse colour is
// white: then GL's plain replace does it, which the software renderer runs much faster.
bool PassesTexel(DWORD op, DWORD arg1, DWORD arg2)
{
    const bool texture1 = (arg1 & 0xf) == D3DTA_TEXTURE, texture2 = (arg2 & 0xf) == D3DTA_TEXTURE;
    switch (op) {
    case D3DTOP_SELECTARG1: return texture1;
    case D3DTOP_SELECTARG2: return texture2;
    case D3DTOP_MODULATE: return (texture1 && !texture2) || (texture2 && !texture1);
    default: return false;
    }
}

}  // namespace

void GlDevice::ApplyStage(const DrawState& s)
{
    const bool whiteDiffuse = !(s.fvf & D3DFVF_DIFFUSE) && !s.lighting;
    const int env = whiteDiffuse && PassesTexel(s.colorOp, s.colorArg1, s.colorArg2) &&
                            PassesTexel(s.alphaOp, s.alphaArg1, s.alphaArg2)
                        ? 0
                        : 1;
    const DrawState& a = appliedStage_;
    const bool all = !stageKnown_ || env != appliedEnv_;
    stageKnown_ = true;
    if (env != appliedEnv_) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env == 0 ? GL_REPLACE : GL_COMBINE);
        appliedEnv_ = env;
    }
    if (env == 1) {
        if (all || s.colorOp != a.colorOp || s.colorArg1 != a.colorArg1 || s.colorArg2 != a.colorArg2)
            Combine(GL_COMBINE_RGB, GL_SOURCE0_RGB, GL_SOURCE1_RGB, s.colorOp, s.colorArg1, s.colorArg2);
        if (all || s.alphaOp != a.alphaOp || s.alphaArg1 != a.alphaArg1 || s.alphaArg2 != a.alphaArg2)
            Combine(GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, s.alphaOp, s.alphaArg1, s.alphaArg2);
    }
    if (all || s.textureTransformFlags != a.textureTransformFlags || !SameMatrix(s.texture0, a.texture0)) {
        // With two coordinates Direct3D transforms (u, v, 1): the offset sits in the third
        // row. GL transforms (s, t, 0, 1) by columns.
        GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (s.textureTransformFlags != D3DTTFF_DISABLE) {
            const D3DMATRIX& t = s.texture0;
            m[0] = t._11, m[4] = t._21, m[12] = t._31;
            m[1] = t._12, m[5] = t._22, m[13] = t._32;
        }
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(m);
    }
    appliedStage_ = s;
}

bool GlDevice::MustDraw() { return !hasFrame_ || WindowSpoiledCount() != spoiledSeen_; }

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
        const auto low = [](float ndc, int size) { return static_cast<GLint>(std::floor((ndc + 1.0f) * 0.5f * size)) - 2; };
        const auto high = [](float ndc, int size) { return static_cast<GLint>(std::ceil((ndc + 1.0f) * 0.5f * size)) + 2; };
        const GLint x0 = std::max(0, low(plan.area->x0, width_)), y0 = std::max(0, low(plan.area->y0, height_));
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
        // Nobody sees it, and it stays in the back buffer for reading. No flush: forcing
        // each frame out on its own costs the software renderer more than drawing it;
        // reading a pixel back waits for the frame anyway.
    } else {
        int w = width_, h = height_;
        SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(sdlWindow_);
    }
    if (Host().paced) pacer_.Wait();
}

}  // namespace d3d9
