// Internal to platform/d3d9: what both OpenGL renderers share: the entry points beyond
// OpenGL 1.1, looked up at run time, and Direct3D's depth, blend and stage-0 settings in
// GL's terms.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstddef>

#include "platform/d3d9/d3d9.h"

namespace d3d9 {

// One GL entry point to look up: where it goes, and its name.
struct GlEntry {
    void** slot;
    const char* name;
};
// Looks each up; false, with a line, at the first the context lacks.
bool LoadGlEntries(const GlEntry* entries, std::size_t count);

// The entry points beyond OpenGL 1.1 both renderers draw with.
struct GlEntryPoints {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
    PFNGLCLIPCONTROLPROC ClipControl;  // where the context has it, else null
    bool Load();
};

// a x b for row vectors: a point goes through a first.
D3DMATRIX MatrixProduct(const D3DMATRIX& a, const D3DMATRIX& b);
GLenum CompareFunc(DWORD d3dCompare);
GLenum BlendFactor(DWORD d3dBlend);
// One channel group (colour or alpha) of stage 0 as a GL combiner; a disabled stage passes
// the diffuse colour on.
void Combine(GLenum combine, GLenum source0, GLenum source1, DWORD op, DWORD arg1, DWORD arg2);
// The projection with Direct3D's clip depth 0..w moved to GL's -w..w: z' = 2z - w.
D3DMATRIX GlProjection(const D3DMATRIX& projection);
// Direct3D's cull mode; it culls by the winding seen on screen, D3DCULL_CCW dropping
// counter-clockwise triangles.
void ApplyCull(DWORD d3dCull);

// The focus window's SDL window and GL context, made current; false when it has none or
// another renderer is alive (one at a time).
bool CurrentGlContext(HWND focusWindow, SDL_Window** window, SDL_GLContext* context);
// The back buffer's size: 0 means the client area, and the caller learns the size, as with
// Direct3D. D3DERR_INVALIDCALL for an empty or outsized one.
HRESULT BackBufferSize(HWND focusWindow, D3DPRESENT_PARAMETERS* params, int* width, int* height);

}  // namespace d3d9
