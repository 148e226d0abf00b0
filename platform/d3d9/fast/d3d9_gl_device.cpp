// The OpenGL device: the GL entry points beyond 1.1, creation on the main window's
// context, the framebuffer objects that are its back buffer, vertex buffers as GL objects,
// and letting go of them all when the window goes. Textures: d3d9_gl_textures.cpp.
#include <cstdio>
#include <cstring>

#include "platform/d3d9/fast/d3d9_gl.h"
#include "platform/d3d9/fast/d3d9_sub_buffer.h"
#include "platform/d3d9/internal/d3d9_backends.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/sdl_window.h"

namespace d3d9 {

namespace {

GlDevice* liveDevice = nullptr;

void OnWindowGone(HWND window)
{
    if (liveDevice && liveDevice->Window() == window) liveDevice->WindowGone();
}

}  // namespace

GlDevice* LiveGlDevice()
{
    return liveDevice;
}

bool GlFunctions::Load()
{
    const GlEntry buffers[] = {
        {reinterpret_cast<void**>(&GenBuffers), "glGenBuffers"},
        {reinterpret_cast<void**>(&DeleteBuffers), "glDeleteBuffers"},
        {reinterpret_cast<void**>(&BindBuffer), "glBindBuffer"},
        {reinterpret_cast<void**>(&BufferData), "glBufferData"},
    };
    if (!GlEntryPoints::Load() || !LoadGlEntries(buffers, std::size(buffers))) return false;
    // Fences came with 3.2 (or ARB_sync); without them the device waits for each frame whole.
    const bool fences = SDL_GL_ExtensionSupported("GL_ARB_sync");
    FenceSync = fences ? reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync")) : nullptr;
    ClientWaitSync =
        fences ? reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"))
               : nullptr;
    DeleteSync =
        fences ? reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync")) : nullptr;
    if (!FenceSync || !ClientWaitSync || !DeleteSync) FenceSync = nullptr;
    const GlEntry programs[] = {
        {reinterpret_cast<void**>(&GenPrograms), "glGenProgramsARB"},
        {reinterpret_cast<void**>(&BindProgram), "glBindProgramARB"},
        {reinterpret_cast<void**>(&DeletePrograms), "glDeleteProgramsARB"},
        {reinterpret_cast<void**>(&ProgramString), "glProgramStringARB"},  // last: it says all are there
    };
    // A context without fragment programs keeps the framebuffer objects' 16 bits.
    const bool fragmentPrograms = SDL_GL_ExtensionSupported("GL_ARB_fragment_program");
    for (const GlEntry& e : programs) {
        *e.slot = fragmentPrograms ? SDL_GL_GetProcAddress(e.name) : nullptr;
        if (!*e.slot) {
            ProgramString = nullptr;
            break;
        }
    }
    return true;
}

HRESULT CreateGlDevice(HWND focusWindow, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (liveDevice || !CurrentGlContext(focusWindow, &window, &context)) return D3DERR_NOTAVAILABLE;
    GlFunctions gl;
    if (!gl.Load()) return D3DERR_NOTAVAILABLE;
    int width = 0, height = 0;
    if (const HRESULT sized = BackBufferSize(focusWindow, params, &width, &height); FAILED(sized))
        return sized;

    const bool depth = params->EnableAutoDepthStencil != FALSE;
    GlDevice* created = new GlDevice(focusWindow, window, context, gl, width, height, depth);
    const Presentation& presenting = Backends().presentation;
    if (presenting.shown) SDL_GL_SetSwapInterval(presenting.paced ? 1 : 0);
    if (!created->CreateBackBuffer(presenting.shown && CanCopySubBuffer() &&
                                   !GlDevice::ForcedWholeFrames())) {
        delete created;
        return D3DERR_NOTAVAILABLE;
    }
    *device = new DeviceCore(false, depth, created);
    return S_OK;
}

// --- the device

GlDevice::GlDevice(HWND window, SDL_Window* sdlWindow, SDL_GLContext context, const GlFunctions& gl,
                   int width, int height, bool depth)
    : window_(window),
      sdlWindow_(sdlWindow),
      context_(context),
      gl_(gl),
      width_(width),
      height_(height),
      depth_(depth)
{
    liveDevice = this;
    SetLiveRenderer(this);
    SetWindowGoneHook(OnWindowGone);
    areas_.reserve(256);
    lastFrame_.reserve(256);
    changes_.reserve(256);
    states_.reserve(256);
}

GlDevice::~GlDevice()
{
    if (!lost_) {
        SDL_GL_MakeCurrent(sdlWindow_, context_);
        ReleaseGl();
    }
    SetWindowGoneHook(nullptr);
    SetLiveRenderer(nullptr);
    liveDevice = nullptr;
}

void GlDevice::WindowGone()
{
    if (lost_) return;
    if (device) device->DetachResources();
    ReleaseGl();
    lost_ = true;
}

void GlDevice::ReleaseGl()
{
    ReleaseTextures();
    for (GLsync& fence : inFlight_) {
        if (fence) gl_.DeleteSync(fence);
        fence = nullptr;
    }
    if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
    if (colorOnly_) gl_.DeleteFramebuffers(1, &colorOnly_);
    if (colorBuffer_) gl_.DeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) gl_.DeleteRenderbuffers(1, &depthBuffer_);
    ReleaseDepthRounding();
    ReleaseEnlarging();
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
        gl_.RenderbufferStorage(GL_RENDERBUFFER, DepthFormat(), width_, height_);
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

bool GlDevice::CreateBackBuffer(bool showsPart)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    // The back buffer must keep the last drawn frame: frames that show nothing new are not
    // drawn, and frames that change little are drawn only where they change. The window's
    // own buffer keeps it where nothing swaps it away: headless, or where the window is
    // shown parts of it; it must have the depth the device was asked for and the window's
    // size. Otherwise framebuffer objects are the back buffer, and the window gets a copy
    // of each drawn frame.
    showsPart_ = showsPart;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    direct_ = (!Backends().presentation.shown || showsPart_) && w == width_ && h == height_ &&
              (!depth_ || depthBits >= 16) && !ForcedFramebufferObjects();
    if (!direct_ && !MakeFramebuffers()) {
        std::fprintf(stderr, "nelox: OpenGL cannot make a %d x %d back buffer\n", width_, height_);
        return false;
    }
    if (depth_) {
        // The bits of the buffer drawn into, which a GL may make deeper than asked.
        gl_.BindFramebuffer(GL_FRAMEBUFFER, direct_ ? 0 : framebuffer_);
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        roundDepth_ = depthBits > 16 && MakeDepthRounding();
        if (depthBits > 16 && !roundDepth_) {
            if (direct_) {
                // Without fragment programs, the framebuffer objects' 16 bits keep the designed picture.
                direct_ = false;
                if (!MakeFramebuffers()) {
                    std::fprintf(stderr, "nelox: OpenGL cannot make a %d x %d back buffer\n", width_,
                                 height_);
                    return false;
                }
            } else {
                std::fprintf(
                    stderr,
                    "nelox: OpenGL keeps %d bits of depth and cannot round them to 16; stones at the "
                    "playfield's depth may not show\n",
                    depthBits);
            }
        }
    }
    upsideDown_ = !direct_ && gl_.ClipControl;
    ResetGlState();
    return true;
}

// --- resources

bool GlDevice::CreateBuffer(VertexBuffer* b)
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
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b->bytes.size()), b->bytes.data(),
                   GL_STATIC_DRAW);
}

void GlDevice::ReleaseBuffer(VertexBuffer* b)
{
    if (b->glName && !lost_) gl_.DeleteBuffers(1, &b->glName);
    b->glName = 0;
    appliedStream_ = ~0ull;
}

}  // namespace d3d9
