// The OpenGL device: the GL entry points beyond 1.1, creation on the main window's
// context, the framebuffer objects that are its back buffer, textures and vertex buffers
// as GL objects, and letting go of them all when the window goes.
#include <cstdio>
#include <cstring>

#include "platform/d3d9/d3d9_backends.h"
#include "platform/d3d9/d3d9_gl.h"
#include "platform/d3d9/d3d9_sub_buffer.h"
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

}  // namespace

GlDevice* LiveGlDevice()
{
    return liveDevice;
}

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
    // Fences came with 3.2 (or ARB_sync); without them the device waits for each frame whole.
    const bool fences = SDL_GL_ExtensionSupported("GL_ARB_sync");
    FenceSync = fences ? reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync")) : nullptr;
    ClientWaitSync =
        fences ? reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"))
               : nullptr;
    DeleteSync =
        fences ? reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync")) : nullptr;
    if (!FenceSync || !ClientWaitSync || !DeleteSync) FenceSync = nullptr;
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
    if (!Host().headless) {
        SDL_GL_SetSwapInterval(Host().paced ? 1 : 0);
        created->ShowPartsWhereTheWindowCan();
    }
    *device = created;
    return S_OK;
}

// --- the device

GlDevice::GlDevice(HWND window, SDL_Window* sdlWindow, SDL_GLContext context, const GlFunctions& gl,
                   int width, int height, bool depth)
    : DeviceCore(false, depth),
      window_(window),
      sdlWindow_(sdlWindow),
      context_(context),
      gl_(gl),
      width_(width),
      height_(height),
      depth_(depth)
{
    liveDevice = this;
    SetWindowGoneHook(OnWindowGone);
    areas_.reserve(256);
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
    for (GLsync& fence : inFlight_) {
        if (fence) gl_.DeleteSync(fence);
        fence = nullptr;
    }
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->rgba.data());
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
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b->bytes.size()), b->bytes.data(),
                   GL_STATIC_DRAW);
}

void GlDevice::DeleteBuffer(VertexBuffer* b)
{
    if (b->glName && !lost_) gl_.DeleteBuffers(1, &b->glName);
    b->glName = 0;
    appliedStream_ = ~0ull;
}

}  // namespace d3d9
