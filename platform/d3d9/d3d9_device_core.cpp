// DeviceCore: the IDirect3DDevice9 calls every device shares. Each call checks its
// arguments, updates the Direct3D state or records a frame command, and, on the recording
// device, logs itself. Drawing happens at Present, where the whole recorded frame goes to
// the renderer, which may find it the same as the last it drew and skip it.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/internal/d3d9_frame.h"
#include "platform/d3d9/internal/d3d9_frame_renderer.h"
#include "platform/d3d9/internal/d3d9_objects.h"
#include "platform/d3d9/internal/d3d9_placement.h"
#include "platform/win/internal/frame_pacer.h"
#include "platform/win/rest.h"

namespace d3d9 {

namespace {

const char* RenderStateName(DWORD s)
{
    switch (s) {
        case D3DRS_ZENABLE:
            return "D3DRS_ZENABLE";
        case D3DRS_ZWRITEENABLE:
            return "D3DRS_ZWRITEENABLE";
        case D3DRS_SRCBLEND:
            return "D3DRS_SRCBLEND";
        case D3DRS_DESTBLEND:
            return "D3DRS_DESTBLEND";
        case D3DRS_CULLMODE:
            return "D3DRS_CULLMODE";
        case D3DRS_ZFUNC:
            return "D3DRS_ZFUNC";
        case D3DRS_ALPHABLENDENABLE:
            return "D3DRS_ALPHABLENDENABLE";
        case D3DRS_LIGHTING:
            return "D3DRS_LIGHTING";
        default:
            return nullptr;
    }
}

const char* TransformName(DWORD t)
{
    switch (t) {
        case D3DTS_WORLD:
            return "D3DTS_WORLD";
        case D3DTS_VIEW:
            return "D3DTS_VIEW";
        case D3DTS_PROJECTION:
            return "D3DTS_PROJECTION";
        case D3DTS_TEXTURE0:
            return "D3DTS_TEXTURE0";
        default:
            return nullptr;
    }
}

const char* StageStateName(DWORD s)
{
    switch (s) {
        case D3DTSS_COLOROP:
            return "D3DTSS_COLOROP";
        case D3DTSS_COLORARG1:
            return "D3DTSS_COLORARG1";
        case D3DTSS_COLORARG2:
            return "D3DTSS_COLORARG2";
        case D3DTSS_ALPHAOP:
            return "D3DTSS_ALPHAOP";
        case D3DTSS_ALPHAARG1:
            return "D3DTSS_ALPHAARG1";
        case D3DTSS_ALPHAARG2:
            return "D3DTSS_ALPHAARG2";
        case D3DTSS_TEXTURETRANSFORMFLAGS:
            return "D3DTSS_TEXTURETRANSFORMFLAGS";
        default:
            return nullptr;
    }
}

const char* PrimitiveName(DWORD p)
{
    switch (p) {
        case D3DPT_TRIANGLELIST:
            return "D3DPT_TRIANGLELIST";
        case D3DPT_TRIANGLESTRIP:
            return "D3DPT_TRIANGLESTRIP";
        default:
            return nullptr;
    }
}

const char* PoolName(DWORD p)
{
    switch (p) {
        case D3DPOOL_DEFAULT:
            return "D3DPOOL_DEFAULT";
        case D3DPOOL_MANAGED:
            return "D3DPOOL_MANAGED";
        case D3DPOOL_SYSTEMMEM:
            return "D3DPOOL_SYSTEMMEM";
        default:
            return nullptr;
    }
}

// A state's name, or its number when it has none here.
struct Name {
    char text[32];
    Name(const char* name, DWORD value)
    {
        if (name)
            std::snprintf(text, sizeof text, "%s", name);
        else
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    }
};

long long framesDrawn = 0;
long long framesSkipped = 0;

D3DMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

}  // namespace

DeviceCore::DeviceCore(bool logCalls, bool autoDepth, FrameRenderer* renderer)
    : logCalls_(logCalls), autoDepth_(autoDepth), renderer_(renderer), frame_(new Frame)
{
    state_.world = state_.view = state_.projection = state_.texture0 = viewProjection_ = Identity();
    state_.zEnable = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    if (renderer_) renderer_->device = this;
}

DeviceCore::~DeviceCore()
{
    DetachResources();
    delete renderer_;
    delete frame_;
}

const std::vector<FrameCommand>& DeviceCore::PendingFrame() const
{
    return frame_->Commands();
}

void DeviceCore::DetachResources()
{
    // The frame's references go first: what only it kept alive is released as it goes.
    frame_->Clear();
    while (textures_) {
        Texture* t = textures_;
        if (renderer_) renderer_->ReleaseTexture(t);
        textures_ = t->next;
        t->device = nullptr;
        t->prev = t->next = nullptr;
    }
    while (buffers_) {
        VertexBuffer* b = buffers_;
        if (renderer_) renderer_->ReleaseBuffer(b);
        buffers_ = b->next;
        b->device = nullptr;
        b->prev = b->next = nullptr;
    }
    state_.texture = nullptr;
    state_.stream = nullptr;
}

// Callers whose arguments cost a format of their own test logCalls_ first: the OpenGL
// device makes these calls a hundred times a frame.
void DeviceCore::Log(const char* format, ...)
{
    if (!logCalls_) return;
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    AppendRecordedCall(text, nullptr, nullptr);
}

// --- state

HRESULT DeviceCore::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    if (logCalls_)
        Log("SetRenderState(%s, %u)", Name(RenderStateName(State), State).text, static_cast<unsigned>(Value));
    switch (State) {
        case D3DRS_ZENABLE:
            state_.zEnable = Value;
            break;
        case D3DRS_ZWRITEENABLE:
            state_.zWrite = Value;
            break;
        case D3DRS_SRCBLEND:
            state_.srcBlend = Value;
            break;
        case D3DRS_DESTBLEND:
            state_.destBlend = Value;
            break;
        case D3DRS_CULLMODE:
            state_.cullMode = Value;
            break;
        case D3DRS_ZFUNC:
            state_.zFunc = Value;
            break;
        case D3DRS_ALPHABLENDENABLE:
            state_.alphaBlend = Value;
            break;
        case D3DRS_LIGHTING:
            state_.lighting = Value;
            break;
        default:
            break;  // kept by Direct3D, drawn by nobody here
    }
    return S_OK;
}

HRESULT DeviceCore::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix)
{
    if (logCalls_) {
        char text[64];
        std::snprintf(text, sizeof text, "SetTransform(%s)", Name(TransformName(State), State).text);
        AppendRecordedCall(text, pMatrix, nullptr);
    }
    if (!pMatrix) return D3DERR_INVALIDCALL;
    switch (static_cast<DWORD>(State)) {
        case D3DTS_WORLD:
            state_.world = *pMatrix;
            break;
        case D3DTS_VIEW:
            state_.view = *pMatrix;
            break;
        case D3DTS_PROJECTION:
            state_.projection = *pMatrix;
            break;
        case D3DTS_TEXTURE0:
            state_.texture0 = *pMatrix;
            break;
        default:
            return D3DERR_INVALIDCALL;
    }
    if (State == D3DTS_VIEW || State == D3DTS_PROJECTION)
        viewProjection_ = MatrixProduct(state_.view, state_.projection);
    return S_OK;
}

HRESULT DeviceCore::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture)
{
    if (logCalls_) {
        char text[64];
        std::snprintf(text, sizeof text, "SetTexture(%u, %s)", static_cast<unsigned>(Stage),
                      pTexture ? "texture" : "null");
        AppendRecordedCall(text, nullptr, pTexture);
    }
    if (Stage >= 8) return D3DERR_INVALIDCALL;
    Texture* texture = static_cast<Texture*>(pTexture);
    if (texture && texture->device != this) return D3DERR_INVALIDCALL;
    if (Stage == 0) state_.texture = texture;  // only stage 0 is drawn
    return S_OK;
}

HRESULT DeviceCore::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
{
    if (logCalls_)
        Log("SetTextureStageState(%u, %s, %u)", static_cast<unsigned>(Stage),
            Name(StageStateName(Type), Type).text, static_cast<unsigned>(Value));
    if (Stage >= 8) return D3DERR_INVALIDCALL;
    if (Stage != 0) return S_OK;
    switch (Type) {
        case D3DTSS_COLOROP:
            state_.colorOp = Value;
            break;
        case D3DTSS_COLORARG1:
            state_.colorArg1 = Value;
            break;
        case D3DTSS_COLORARG2:
            state_.colorArg2 = Value;
            break;
        case D3DTSS_ALPHAOP:
            state_.alphaOp = Value;
            break;
        case D3DTSS_ALPHAARG1:
            state_.alphaArg1 = Value;
            break;
        case D3DTSS_ALPHAARG2:
            state_.alphaArg2 = Value;
            break;
        case D3DTSS_TEXTURETRANSFORMFLAGS:
            state_.textureTransformFlags = Value;
            break;
        default:
            break;
    }
    return S_OK;
}

HRESULT DeviceCore::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                    UINT OffsetInBytes, UINT Stride)
{
    if (logCalls_) {
        char text[80];
        std::snprintf(text, sizeof text, "SetStreamSource(%u, %s, %u, %u)", StreamNumber,
                      pStreamData ? "buffer" : "null", OffsetInBytes, Stride);
        AppendRecordedCall(text, nullptr, pStreamData);
    }
    VertexBuffer* buffer = static_cast<VertexBuffer*>(pStreamData);
    if (StreamNumber != 0 || (buffer && buffer->device != this)) return D3DERR_INVALIDCALL;
    state_.stream = buffer;
    state_.streamOffset = OffsetInBytes;
    state_.streamStride = Stride;
    return S_OK;
}

HRESULT DeviceCore::SetFVF(DWORD FVF)
{
    Log("SetFVF(0x%x)", static_cast<unsigned>(FVF));
    state_.fvf = FVF;
    return S_OK;
}

// --- frame

HRESULT DeviceCore::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount)
{
    if (logCalls_)
        Log("DrawPrimitive(%s, %u, %u)", Name(PrimitiveName(PrimitiveType), PrimitiveType).text, StartVertex,
            PrimitiveCount);
    if (!inScene_) return D3DERR_INVALIDCALL;
    UINT vertices = 0;
    if (PrimitiveType == D3DPT_TRIANGLELIST)
        vertices = PrimitiveCount * 3;
    else if (PrimitiveType == D3DPT_TRIANGLESTRIP)
        vertices = PrimitiveCount + 2;
    else
        return D3DERR_INVALIDCALL;
    const UINT size = VertexSize(state_.fvf);
    VertexBuffer* vb = state_.stream;
    if (!vb || size == 0 || state_.streamStride < size || PrimitiveCount == 0 || PrimitiveCount > (1u << 24))
        return D3DERR_INVALIDCALL;
    // Every vertex the draw reads must lie inside the buffer.
    const std::uint64_t end = state_.streamOffset +
                              (static_cast<std::uint64_t>(StartVertex) + vertices - 1) * state_.streamStride +
                              size;
    if (end > vb->bytes.size()) return D3DERR_INVALIDCALL;

    // A quad wholly off screen (a hidden help panel scrolling along) shows nothing: left
    // out, it neither costs drawing nor makes an unchanged screen count as changed.
    Placement placed;
    if (!PlaceOnScreen(MatrixProduct(state_.world, viewProjection_), state_, *vb, PrimitiveType, StartVertex,
                       vertices, &placed))
        return S_OK;

    FrameCommand c{};
    c.kind = FrameCommand::kDraw;
    c.state = state_;
    c.textureSerial = state_.texture ? state_.texture->serial : 0;
    c.streamSerial = vb->serial;
    c.streamVersion = vb->version;
    c.primitive = PrimitiveType;
    c.startVertex = StartVertex;
    c.vertexCount = vertices;
    c.box = placed.box;
    c.depth = placed.depth;
    c.nearest = placed.nearest;
    c.rect = placed.rect;
    for (int k = 0; k < 2; ++k) c.uvLow[k] = placed.uvLow[k], c.uvHigh[k] = placed.uvHigh[k];
    frame_->Add(c);
    return S_OK;
}

HRESULT DeviceCore::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                          DWORD Stencil)
{
    Log("Clear(%u, 0x%x, 0x%08x, %g, %u)", static_cast<unsigned>(Count), static_cast<unsigned>(Flags),
        static_cast<unsigned>(Color), static_cast<double>(Z), static_cast<unsigned>(Stencil));
    // Clearing parts of the target is not something the game does; refuse it rather than
    // clear the whole frame.
    if (Count != 0 || pRects) return D3DERR_INVALIDCALL;
    if ((Flags & D3DCLEAR_ZBUFFER) && !autoDepth_) return D3DERR_INVALIDCALL;
    if (Z < 0.0f || Z > 1.0f) return D3DERR_INVALIDCALL;
    FrameCommand c{};
    c.kind = FrameCommand::kClear;
    c.clearFlags = Flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    c.clearColor = Color;
    c.clearZ = Z;
    frame_->Add(c);
    return S_OK;
}

HRESULT DeviceCore::BeginScene()
{
    Log("BeginScene()");
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
}

HRESULT DeviceCore::EndScene()
{
    Log("EndScene()");
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return S_OK;
}

HRESULT DeviceCore::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    Log("Present()");
    const bool drawn = !renderer_ || renderer_->DrawFrame(*frame_);
    if (renderer_) renderer_->ShowFrame();
    ++(drawn ? framesDrawn : framesSkipped);
    frame_->Clear();
    FramePresented(drawn);
    return S_OK;
}

// --- resources

HRESULT DeviceCore::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, void* pSharedHandle)
{
    if (logCalls_)
        Log("CreateVertexBuffer(%u, %u, 0x%x, %s)", Length, static_cast<unsigned>(Usage),
            static_cast<unsigned>(FVF), Name(PoolName(Pool), Pool).text);
    if (!ppVertexBuffer) return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    if (Length == 0 || Length > (64u << 20) || pSharedHandle) return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = new VertexBuffer(this, Length, FVF);
    if (renderer_ && !renderer_->CreateBuffer(buffer)) {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    buffer->next = buffers_;
    if (buffers_) buffers_->prev = buffer;
    buffers_ = buffer;
    *ppVertexBuffer = buffer;
    return S_OK;
}

HRESULT DeviceCore::CreateTexture(const char* path, int width, int height, std::vector<std::uint8_t> rgba,
                                  IDirect3DTexture9** texture)
{
    *texture = nullptr;
    Texture* t = new Texture(this, path, width, height, std::move(rgba));
    if (renderer_ && !renderer_->UploadTexture(t)) {
        t->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    t->next = textures_;
    if (textures_) textures_->prev = t;
    textures_ = t;
    *texture = t;
    return S_OK;
}

bool DeviceCore::ReadTexel(const Texture* t, int x, int y, std::uint8_t rgba[4])
{
    if (renderer_) return renderer_->ReadTexel(t, x, y, rgba);
    if (t->rgba.empty()) return false;
    std::memcpy(rgba, &t->rgba[(static_cast<std::size_t>(y) * t->width + x) * 4], 4);
    return true;
}

void DeviceCore::BeforeBufferChange(VertexBuffer* buffer)
{
    frame_->KeepContents(buffer);
}

void DeviceCore::BufferUnlocked(VertexBuffer* buffer)
{
    if (renderer_) renderer_->UploadBuffer(buffer);
}

void DeviceCore::Forget(Texture* t)
{
    // A pending frame that draws with it holds a reference: it is drawn by now.
    if (renderer_) renderer_->ReleaseTexture(t);
    if (state_.texture == t) state_.texture = nullptr;
    // Only registered textures are linked; one that failed to upload never was.
    if (t->prev)
        t->prev->next = t->next;
    else if (textures_ == t)
        textures_ = t->next;
    if (t->next) t->next->prev = t->prev;
}

void DeviceCore::Forget(VertexBuffer* b)
{
    if (renderer_) renderer_->ReleaseBuffer(b);
    if (state_.stream == b) state_.stream = nullptr;
    if (b->prev)
        b->prev->next = b->next;
    else if (buffers_ == b)
        buffers_ = b->next;
    if (b->next) b->next->prev = b->prev;
}

}  // namespace d3d9

long long FramesDrawn()
{
    return d3d9::framesDrawn;
}
long long FramesSkipped()
{
    return d3d9::framesSkipped + FramesRested();
}
