// The plain OpenGL renderer: the reference the fast one (fast/) is held to, and the one to
// read first. Every command of every frame is drawn, with every state it needs set
// anew, into framebuffer objects of its own (colour, 16-bit depth as the designed device
// has), and the whole frame is shown: blitted to the window and swapped. Nothing is
// compared, planned, shared or kept between frames beyond the textures and buffers.
// Chosen with NELOX_RENDERER=plain. Conventions as in fast/d3d9_gl_draw.cpp: row-vector
// matrices load unchanged, Direct3D's clip depth 0..w becomes GL's -w..w, stage 0 only.
// The frame is held upside down (clip control's upper-left origin, where GL has it), as GL
// holds a window's own buffer, so edges rasterise as they do there.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <vector>

#include "platform/d3d9/internal/d3d9_backends.h"
#include "platform/d3d9/internal/d3d9_frame_renderer.h"
#include "platform/d3d9/internal/d3d9_gl_common.h"
#include "platform/d3d9/internal/d3d9_objects.h"
#include "platform/win/internal/frame_pacer.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/sdl_window.h"

namespace d3d9 {

namespace {

class PlainRenderer final : public FrameRenderer {
public:
    PlainRenderer(HWND window, SDL_Window* sdlWindow, SDL_GLContext context, const GlEntryPoints& gl,
                  int width, int height, bool depth)
        : window_(window),
          sdlWindow_(sdlWindow),
          context_(context),
          gl_(gl),
          width_(width),
          height_(height),
          depth_(depth)
    {
        live = this;
        SetLiveRenderer(this);
        SetWindowGoneHook(&OnWindowGone);
    }

    // The device has detached its resources by now.
    ~PlainRenderer() override
    {
        if (!lost_) {
            SDL_GL_MakeCurrent(sdlWindow_, context_);
            ReleaseGl();
        }
        SetWindowGoneHook(nullptr);
        SetLiveRenderer(nullptr);
        live = nullptr;
    }

    bool CreateBackBuffer()
    {
        gl_.GenRenderbuffers(1, &color_);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, color_);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        gl_.GenRenderbuffers(1, &depthBuffer_);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
        gl_.GenFramebuffers(1, &framebuffer_);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        GLint bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        if (bits > 16)
            std::fprintf(
                stderr,
                "nelox: OpenGL keeps %d bits of depth for 16; the plain renderer may hide stones at the "
                "playfield's depth\n",
                bits);
        upsideDown_ = gl_.ClipControl != nullptr;
        if (upsideDown_) gl_.ClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glViewport(0, 0, width_, height_);
        glDisable(GL_LIGHTING);
        glDisable(GL_DITHER);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        return glGetError() == GL_NO_ERROR;
    }

    bool ReadFrame(std::vector<std::uint8_t>* rgba, int* width, int* height) override
    {
        if (lost_ || !hasFrame_) return false;
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        rgba->resize(row * height_);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        for (int y = 0; y < height_; ++y)  // GL's rows run bottom up, the frame's top down
            glReadPixels(0, upsideDown_ ? y : height_ - 1 - y, width_, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba->data() + y * row);
        for (std::size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;  // X8R8G8B8
        *width = width_;
        *height = height_;
        return true;
    }

    bool ReadPixel(int x, int y, std::uint8_t rgba[4]) override
    {
        if (lost_ || !hasFrame_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glReadPixels(x, upsideDown_ ? y : height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        rgba[3] = 255;
        return true;
    }

    bool UploadTexture(Texture* t) override
    {
        if (lost_) return false;
        glGenTextures(1, &t->glName);
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->rgba.data());
        return glGetError() == GL_NO_ERROR;
    }
    void ReleaseTexture(Texture* t) override
    {
        if (t->glName && !lost_) glDeleteTextures(1, &t->glName);
        t->glName = 0;
    }
    // Vertex buffers are drawn from their bytes (client arrays): nothing to make.
    bool CreateBuffer(VertexBuffer*) override { return !lost_; }
    void UploadBuffer(VertexBuffer*) override {}
    void ReleaseBuffer(VertexBuffer*) override {}

    // Every frame is drawn, whatever it records.
    bool DrawFrame(const Frame& frame) override
    {
        if (lost_) return true;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        for (const FrameCommand& c : frame.Commands()) {
            if (c.kind == FrameCommand::kDraw)
                Draw(c, frame.KeptVertices(c));
            else
                Clear(c);
        }
        return true;
    }

    void ShowFrame() override
    {
        if (lost_) return;
        hasFrame_ = true;
        const Presentation& presenting = Backends().presentation;
        if (presenting.shown) {
            int w = width_, h = height_;
            SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
            gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
            gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            gl_.BlitFramebuffer(0, upsideDown_ ? height_ : 0, width_, upsideDown_ ? 0 : height_, 0, 0, w, h,
                                GL_COLOR_BUFFER_BIT, GL_NEAREST);
            SDL_GL_SwapWindow(sdlWindow_);
        } else {
            // Nothing swapped waits for the frames queued: a software renderer would queue
            // without limit, megabytes each.
            glFinish();
        }
        if (presenting.paced) PaceFrame();
    }

private:
    static void OnWindowGone(HWND window)
    {
        if (live && live->window_ == window && !live->lost_) {
            if (live->device) live->device->DetachResources();
            live->ReleaseGl();
            live->lost_ = true;
        }
    }

    void ReleaseGl()
    {
        if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
        if (color_) gl_.DeleteRenderbuffers(1, &color_);
        if (depthBuffer_) gl_.DeleteRenderbuffers(1, &depthBuffer_);
        framebuffer_ = color_ = depthBuffer_ = 0;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        hasFrame_ = false;
    }

    // Clear ignores the write switches, as in Direct3D.
    void Clear(const FrameCommand& c)
    {
        GLbitfield bits = 0;
        if (c.clearFlags & D3DCLEAR_TARGET) {
            bits |= GL_COLOR_BUFFER_BIT;
            glClearColor(((c.clearColor >> 16) & 0xff) / 255.0f, ((c.clearColor >> 8) & 0xff) / 255.0f,
                         (c.clearColor & 0xff) / 255.0f, ((c.clearColor >> 24) & 0xff) / 255.0f);
        }
        if ((c.clearFlags & D3DCLEAR_ZBUFFER) && depth_) {
            bits |= GL_DEPTH_BUFFER_BIT;
            glClearDepth(c.clearZ);
            glDepthMask(GL_TRUE);
        }
        if (bits) glClear(bits);
    }

    // kept: the vertices as recorded where the buffer has changed since, else null.
    void Draw(const FrameCommand& c, const std::uint8_t* kept)
    {
        const DrawState& s = c.state;
        if (s.zEnable != D3DZB_FALSE && depth_)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(s.zFunc));
        glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
        ApplyCull(s.cullMode);
        if (s.alphaBlend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBlendFunc(BlendFactor(s.srcBlend), BlendFactor(s.destBlend));

        const D3DMATRIX projection = GlProjection(s.projection);
        const D3DMATRIX worldView = MatrixProduct(s.world, s.view);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection._11);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&worldView._11);

        // Position, then the diffuse colour, then the texture coordinates.
        const char* base =
            reinterpret_cast<const char*>(kept ? kept : s.stream->bytes.data()) + s.streamOffset;
        glVertexPointer(3, GL_FLOAT, s.streamStride, base);
        UINT offset = 12;
        const bool diffuse = (s.fvf & D3DFVF_DIFFUSE) != 0 && !s.lighting;
        if (s.fvf & D3DFVF_DIFFUSE) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s.streamStride, base + offset);
            offset += 4;
        }
        if (diffuse)
            glEnableClientState(GL_COLOR_ARRAY);
        else
            glDisableClientState(GL_COLOR_ARRAY);
        // Lit without lights is black; unlit without a diffuse colour is white.
        if (!diffuse)
            glColor4f(s.lighting ? 0.0f : 1.0f, s.lighting ? 0.0f : 1.0f, s.lighting ? 0.0f : 1.0f, 1.0f);

        const bool textured = s.texture && (s.fvf & D3DFVF_TEX1);
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, s.streamStride, base + offset);
            glBindTexture(GL_TEXTURE_2D, s.texture->glName);
            Combine(GL_COMBINE_RGB, GL_SOURCE0_RGB, GL_SOURCE1_RGB, s.colorOp, s.colorArg1, s.colorArg2);
            Combine(GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, s.alphaOp, s.alphaArg1,
                    s.alphaArg2);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
            // With two coordinates Direct3D transforms (u, v, 1): the offset is the third row.
            GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            if (s.textureTransformFlags != D3DTTFF_DISABLE) {
                const D3DMATRIX& t = s.texture0;
                m[0] = t._11, m[4] = t._21, m[12] = t._31;
                m[1] = t._12, m[5] = t._22, m[13] = t._32;
            }
            glMatrixMode(GL_TEXTURE);
            glLoadMatrixf(m);
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDrawArrays(c.primitive == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES, c.startVertex,
                     c.vertexCount);
    }

    static PlainRenderer* live;
    HWND window_;
    SDL_Window* sdlWindow_;
    SDL_GLContext context_;
    GlEntryPoints gl_;
    const int width_, height_;
    const bool depth_;
    bool lost_ = false, hasFrame_ = false, upsideDown_ = false;
    GLuint framebuffer_ = 0, color_ = 0, depthBuffer_ = 0;
};

PlainRenderer* PlainRenderer::live = nullptr;

}  // namespace

HRESULT CreatePlainGlDevice(HWND focusWindow, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!CurrentGlContext(focusWindow, &window, &context)) return D3DERR_NOTAVAILABLE;
    GlEntryPoints gl;
    if (!gl.Load()) return D3DERR_NOTAVAILABLE;
    int width = 0, height = 0;
    if (const HRESULT sized = BackBufferSize(focusWindow, params, &width, &height); FAILED(sized))
        return sized;
    const Presentation& presenting = Backends().presentation;
    if (presenting.shown) SDL_GL_SetSwapInterval(presenting.paced ? 1 : 0);
    const bool depth = params->EnableAutoDepthStencil != FALSE;
    auto* renderer = new PlainRenderer(focusWindow, window, context, gl, width, height, depth);
    if (!renderer->CreateBackBuffer()) {
        std::fprintf(stderr, "nelox: OpenGL cannot make a %d x %d back buffer\n", width, height);
        delete renderer;
        return D3DERR_NOTAVAILABLE;
    }
    *device = new DeviceCore(false, depth, renderer);
    return S_OK;
}

}  // namespace d3d9
