// The OpenGL renderers' shared part (internal/d3d9_gl_common.h).
#include "platform/d3d9/internal/d3d9_gl_common.h"

#include <cstdio>
#include <iterator>

#include "platform/d3d9/internal/d3d9_frame_renderer.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/window.h"

namespace d3d9 {

// Stops at the first name that has no address and leaves the later slots untouched, so after false
// the table is only partly filled. A GL context must be current before the call.
bool LoadGlEntries(const GlEntry* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        *entries[i].slot = SDL_GL_GetProcAddress(entries[i].name);
        if (!*entries[i].slot) {
            std::fprintf(stderr, "nelox: OpenGL lacks %s\n", entries[i].name);
            return false;
        }
    }
    return true;
}

bool GlEntryPoints::Load()
{
    const GlEntry entries[] = {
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
    };
    // Optional, unlike the table below: a null ClipControl does not make Load fail. The extension
    // is asked for first because a non-null address alone does not prove support.
    ClipControl = SDL_GL_ExtensionSupported("GL_ARB_clip_control")
                      ? reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"))
                      : nullptr;
    return LoadGlEntries(entries, std::size(entries));
}

D3DMATRIX MatrixProduct(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return p;
}

// D3DCMP values run from 1 (never) to 8 (always) and index the table directly. Slot 0 and values
// past 8 fall back to less-or-equal: 5 gives GL_GREATER, 9 gives GL_LEQUAL.
GLenum CompareFunc(DWORD f)
{
    const GLenum funcs[] = {GL_LEQUAL,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f < std::size(funcs) ? funcs[f] : GL_LEQUAL;
}

GLenum BlendFactor(DWORD b)
{
    switch (b) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        // D3DBLEND_ONE lands here, and so does any factor not listed above.
        default:
            return GL_ONE;
    }
}

namespace {

// Stage 0 has no earlier stage: "current" is the diffuse colour.
GLenum StageSource(DWORD arg)
{
    // The mask keeps the source number and drops the modifier bits: 0x12 becomes 2, D3DTA_TEXTURE.
    return (arg & 0xf) == D3DTA_TEXTURE ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

}  // namespace

void Combine(GLenum combine, GLenum source0, GLenum source1, DWORD op, DWORD arg1, DWORD arg2)
{
    const bool modulate = op == D3DTOP_MODULATE;
    // GL_REPLACE shows only the first source, so D3DTOP_SELECTARG2 has to put arg2 in that place.
    // Ops other than these three pass the diffuse colour through.
    const GLenum first = modulate || op == D3DTOP_SELECTARG1 ? StageSource(arg1)
                         : op == D3DTOP_SELECTARG2           ? StageSource(arg2)
                                                             : GL_PRIMARY_COLOR;
    glTexEnvi(GL_TEXTURE_ENV, combine, modulate ? GL_MODULATE : GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, source0, first);
    glTexEnvi(GL_TEXTURE_ENV, source1, StageSource(arg2));
}

D3DMATRIX GlProjection(const D3DMATRIX& projection)
{
    // Direct3D clips depth to 0..w, OpenGL to -w..w. Applied after the projection, this turns z
    // into 2z - w and leaves x, y and w alone: 0 becomes -w, w/2 becomes 0, w stays w.
    D3DMATRIX toGl = {};
    toGl._11 = toGl._22 = toGl._44 = 1.0f;
    toGl._33 = 2.0f;
    toGl._43 = -1.0f;
    return MatrixProduct(projection, toGl);
}

void ApplyCull(DWORD d3dCull)
{
    if (d3dCull == D3DCULL_CW || d3dCull == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Direct3D names the winding to drop, OpenGL the one that faces front, so dropping
        // counter-clockwise makes clockwise the front.
        glFrontFace(d3dCull == D3DCULL_CCW ? GL_CW : GL_CCW);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

bool CurrentGlContext(HWND focusWindow, SDL_Window** window, SDL_GLContext* context)
{
    *window = SdlWindowOf(focusWindow);
    *context = SdlGlContextOf(focusWindow);
    // The context is made current last, so a refusal, as when another renderer is live, leaves the
    // current context alone. Both outputs are written even then.
    return *window && *context && !LiveRenderer() && SDL_GL_MakeCurrent(*window, *context) == 0;
}

// Each side left at 0 takes the client area's: 0 x 480 in a 640 x 400 window gives 640 x 480.
// params learns the size only on success, while width and height are written either way.
HRESULT BackBufferSize(HWND focusWindow, D3DPRESENT_PARAMETERS* params, int* width, int* height)
{
    GetClientSize(focusWindow, width, height);
    if (params->BackBufferWidth) *width = static_cast<int>(params->BackBufferWidth);
    if (params->BackBufferHeight) *height = static_cast<int>(params->BackBufferHeight);
    // A requested size too big for int turns negative in the cast and is refused here too.
    if (*width <= 0 || *height <= 0 || *width > 16384 || *height > 16384) return D3DERR_INVALIDCALL;
    params->BackBufferWidth = *width;
    params->BackBufferHeight = *height;
    return S_OK;
}

}  // namespace d3d9
