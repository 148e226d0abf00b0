// The Direct3D 9 subset the game calls, declared by us. Backends: OpenGL (d3d9_gl_*.cpp)
// and a recording device without OpenGL for unit tests (d3d9_recording.h). Conventions the
// game relies on: row vectors, left-handed view and projection, depth 0..1 with a
// less-or-equal test and depth writes on, point sampling, stage 0 colour = texture x
// diffuse (white) and alpha = texture alpha. Implements windowed devices on the main window
// drawing triangle lists and strips from vertex buffers of the XYZ / DIFFUSE / TEX1 formats
// with one texture stage. Leaves out full screen, index buffers, shaders, lights, stencil,
// partial clears, lost devices and Reset. Main thread only. Every object is reference
// counted: the creating call hands out one reference, Release at zero frees it; textures and
// buffers that outlive their device are detached from it and only wait to be released.
#pragma once

#include "platform/win/win_types.h"

using D3DCOLOR = DWORD;
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((a)&0xff) << 24) | (((r)&0xff) << 16) | (((g)&0xff) << 8) | ((b)&0xff)))

#define D3D_SDK_VERSION 31
#define D3DADAPTER_DEFAULT 0
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L

#define D3DERR_INVALIDCALL ((HRESULT)0x8876086C)
#define D3DERR_NOTAVAILABLE ((HRESULT)0x8876086A)
#define D3DERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017C)

enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_D16 = 80,
};

enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
};

enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
};

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_LIGHTING = 137,
};

enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
};

enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
};
// D3DTS_WORLD is a macro in Direct3D (D3DTS_WORLDMATRIX(0)), so it lies outside the enum.
#define D3DTS_WORLD ((D3DTRANSFORMSTATETYPE)256)

enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
};

enum D3DTEXTURETRANSFORMFLAGS : DWORD {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
};

#define D3DTA_DIFFUSE 0x00000000
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002

enum D3DTEXTUREOP : DWORD {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
};

#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

#define D3DFVF_XYZ 0x002
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_TEX1 0x100

struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DRECT {
    LONG x1, y1, x2, y2;
};

struct RGNDATA;

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct IDirect3DDevice9;

struct IDirect3DBaseTexture9 : IUnknown {
protected:
    ~IDirect3DBaseTexture9() = default;
};

struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
protected:
    ~IDirect3DTexture9() = default;
};

struct IDirect3DVertexBuffer9 : IUnknown {
    // Gives a pointer into the buffer's storage; the contents count as changed at Unlock.
    // SizeToLock 0 means the whole buffer. D3DERR_INVALIDCALL for a null ppbData or a range
    // beyond the buffer; Unlock without a Lock likewise. The pointer is the buffer's until
    // Unlock.
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;

protected:
    ~IDirect3DVertexBuffer9() = default;
};

// State is kept as set and read by the draws recorded after it; nothing reaches the screen
// before Present.
struct IDirect3DDevice9 : IUnknown {
    // Any state is taken (S_OK); those the draws do not read are kept and never looked at.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    // World, view, projection and texture 0; D3DERR_INVALIDCALL for another or a null matrix.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
    // Stages 0-7 are taken, only stage 0 is drawn; D3DERR_INVALIDCALL for a stage beyond 7 or
    // a texture of another device. The device holds no reference: a texture released while
    // set is unset.
    virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
    // Stage 0's colour and alpha operations and arguments and its texture transform flags;
    // D3DERR_INVALIDCALL for a stage beyond 7.
    virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
    // Stream 0 only, a buffer of this device (else D3DERR_INVALIDCALL). Held like a texture.
    virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                    UINT OffsetInBytes, UINT Stride) = 0;
    virtual HRESULT SetFVF(DWORD FVF) = 0;
    // Between BeginScene and EndScene; a triangle list or strip of the set format (XYZ with
    // optional DIFFUSE and TEX1) from the set stream, every vertex inside the buffer. Else
    // D3DERR_INVALIDCALL. A draw wholly off screen shows nothing and costs next to nothing.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
    // The whole target only (Count 0, no rectangles); the depth buffer only where the device
    // has one, Z within 0..1. Else D3DERR_INVALIDCALL.
    virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                          DWORD Stencil) = 0;
    // Not nested: D3DERR_INVALIDCALL for a second BeginScene, or an EndScene without one.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Shows the frame recorded since the last Present, one frame per call at the display's
    // pace (or 60 Hz; see host.h for unpaced runs). A frame identical to the last one shown
    // is not drawn again unless the window may have lost it. The rectangles, region and
    // window are not looked at. S_OK.
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const RGNDATA* pDirtyRegion) = 0;
    // 1 byte to 64 MiB; D3DERR_INVALIDCALL for a null ppVertexBuffer, a size beyond that or a
    // shared handle; D3DERR_OUTOFVIDEOMEMORY when the backend has no room. Usage and pool are
    // not looked at.
    virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, void* pSharedHandle) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

struct IDirect3D9 : IUnknown {
    // A windowed device (else D3DERR_NOTAVAILABLE) on the default adapter, HAL or REF (else
    // D3DERR_INVALIDCALL), drawing into the device window or else the focus window, which
    // must be the main window with an OpenGL context; one OpenGL device at a time
    // (D3DERR_NOTAVAILABLE). For that device a back buffer size of 0 becomes the client size
    // and is written back. The device stands on its own: it outlives the Direct3D object if need be.
    virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) = 0;

protected:
    ~IDirect3D9() = default;
};

// Null when no usable OpenGL context can be had for the main window (or the recording
// backend, when chosen at start-up). SDKVersion must be D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);
