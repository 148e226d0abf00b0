// The OpenGL renderers' shared part (internal/d3d9_gl_common.h).
#include "platform/d3d9/internal/d3d9_gl_common.h"

#include <cstdio>

#include "platform/d3d9/internal/d3d9_placement.h"

namespace d3d9 {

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
    const Entry programs[] = {
        {reinterpret_cast<void**>(&GenPrograms), "glGenProgramsARB"},
        {reinterpret_cast<void**>(&BindProgram), "glBindProgramARB"},
        {reinterpret_cast<void**>(&DeletePrograms), "glDeleteProgramsARB"},
        {reinterpret_cast<void**>(&ProgramString), "glProgramStringARB"},  // last: it says all are there
    };
    ClipControl = SDL_GL_ExtensionSupported("GL_ARB_clip_control")
                      ? reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"))
                      : nullptr;
    // A context without fragment programs keeps the framebuffer objects' 16 bits.
    const bool fragmentPrograms = SDL_GL_ExtensionSupported("GL_ARB_fragment_program");
    for (const Entry& e : programs) {
        *e.slot = fragmentPrograms ? SDL_GL_GetProcAddress(e.name) : nullptr;
        if (!*e.slot) {
            ProgramString = nullptr;
            break;
        }
    }
    return true;
}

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
        default:
            return GL_ONE;
    }
}

namespace {

// Stage 0 has no earlier stage: "current" is the diffuse colour.
GLenum StageSource(DWORD arg)
{
    return (arg & 0xf) == D3DTA_TEXTURE ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

}  // namespace

void Combine(GLenum combine, GLenum source0, GLenum source1, DWORD op, DWORD arg1, DWORD arg2)
{
    const bool modulate = op == D3DTOP_MODULATE;
    const GLenum first = modulate || op == D3DTOP_SELECTARG1 ? StageSource(arg1)
                         : op == D3DTOP_SELECTARG2           ? StageSource(arg2)
                                                             : GL_PRIMARY_COLOR;
    glTexEnvi(GL_TEXTURE_ENV, combine, modulate ? GL_MODULATE : GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, source0, first);
    glTexEnvi(GL_TEXTURE_ENV, source1, StageSource(arg2));
}

D3DMATRIX GlProjection(const D3DMATRIX& projection)
{
    D3DMATRIX toGl = {};
    toGl._11 = toGl._22 = toGl._44 = 1.0f;
    toGl._33 = 2.0f;
    toGl._43 = -1.0f;
    return MatrixProduct(projection, toGl);
}

}  // namespace d3d9
