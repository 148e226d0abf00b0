// DeviceCore: the IDirect3DDevice9 calls every device shares. Each call checks its
// arguments, updates the Direct3D state or records a frame command, and, on the recording
// device, logs itself. Drawing happens at Present, where the whole recorded frame goes to
// the renderer, which may find it the same as the last it drew and skip it.
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/internal/d3d9_frame.h"
#include "platform/d3d9/internal/d3d9_frame_renderer.h"
#include "platform/d3d9/internal/d3d9_objects.h"
#include "platform/win/internal/frame_pacer.h"
#include "platform/win/rest.h"

namespace d3d9 {

namespace {

// The states a draw depends on, by name, with where the device keeps each; any other value
// is kept by Direct3D and drawn by nobody here (a transform of another kind is refused).
template <class Field>
struct Named {
    DWORD value;
    const char* name;
    // A pointer to member, so one constant table serves every device: state_.*n->field picks the
    // field in that device's own state.
    Field DrawState::*field;
};
// Gives the three initializers of one entry. The # takes the argument as written, so the logged
// name is the constant's own spelling: D3DRS_ZENABLE gives its number, "D3DRS_ZENABLE" and
// &DrawState::zEnable.
#define NELOX_NAMED(value, field) static_cast<DWORD>(value), #value, &DrawState::field
// An entry added here is enough for SetRenderState to store the state, but a change of it counts
// as a change of the frame only once SameState compares the field too.
const Named<DWORD> kRenderStates[] = {{NELOX_NAMED(D3DRS_ZENABLE, zEnable)},
                                      {NELOX_NAMED(D3DRS_ZWRITEENABLE, zWrite)},
                                      {NELOX_NAMED(D3DRS_SRCBLEND, srcBlend)},
                                      {NELOX_NAMED(D3DRS_DESTBLEND, destBlend)},
                                      {NELOX_NAMED(D3DRS_CULLMODE, cullMode)},
                                      {NELOX_NAMED(D3DRS_ZFUNC, zFunc)},
                                      {NELOX_NAMED(D3DRS_ALPHABLENDENABLE, alphaBlend)},
                                      {NELOX_NAMED(D3DRS_LIGHTING, lighting)}};
const Named<DWORD> kStageStates[] = {{NELOX_NAMED(D3DTSS_COLOROP, colorOp)},
                                     {NELOX_NAMED(D3DTSS_COLORARG1, colorArg1)},
                                     {NELOX_NAMED(D3DTSS_COLORARG2, colorArg2)},
                                     {NELOX_NAMED(D3DTSS_ALPHAOP, alphaOp)},
                                     {NELOX_NAMED(D3DTSS_ALPHAARG1, alphaArg1)},
                                     {NELOX_NAMED(D3DTSS_ALPHAARG2, alphaArg2)},
                                     {NELOX_NAMED(D3DTSS_TEXTURETRANSFORMFLAGS, textureTransformFlags)}};
const Named<D3DMATRIX> kTransforms[] = {{NELOX_NAMED(D3DTS_WORLD, world)},
                                        {NELOX_NAMED(D3DTS_VIEW, view)},
                                        {NELOX_NAMED(D3DTS_PROJECTION, projection)},
                                        {NELOX_NAMED(D3DTS_TEXTURE0, texture0)}};
// Names the log gives, with no state behind them.
struct Label {
    DWORD value;
    const char* name;
};
#define NELOX_LABEL(value) static_cast<DWORD>(value), #value
const Label kPrimitives[] = {{NELOX_LABEL(D3DPT_TRIANGLELIST)}, {NELOX_LABEL(D3DPT_TRIANGLESTRIP)}};
const Label kPools[] = {
    {NELOX_LABEL(D3DPOOL_DEFAULT)}, {NELOX_LABEL(D3DPOOL_MANAGED)}, {NELOX_LABEL(D3DPOOL_SYSTEMMEM)}};
#undef NELOX_LABEL
#undef NELOX_NAMED

// Needs only a value member, so it serves both Named and Label tables. The scan is linear, and a
// value that is not listed gives null.
template <class Entry, std::size_t N>
const Entry* Find(const Entry (&table)[N], DWORD value)
{
    for (const Entry& n : table)
        if (n.value == value) return &n;
    return nullptr;
}

// A state's name, or its number when it has none here.
struct Name {
    // Room for the longest name in the tables, D3DTSS_TEXTURETRANSFORMFLAGS, 28 characters and the
    // terminator. The text lives inside the object, so a temporary Name may be passed to Log: it
    // lasts until the full call has ended.
    char text[32];
    template <class Entry, std::size_t N>
    Name(const Entry (&table)[N], DWORD value)
    {
        if (const Entry* n = Find(table, value))
            std::snprintf(text, sizeof text, "%s", n->name);
        else
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    }
};

// Shared by all devices of the process and never reset, so a reader interested in one stretch has
// to take the difference of two readings.
long long framesDrawn = 0;
long long framesSkipped = 0;

D3DMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

}  // namespace

// Takes ownership of the renderer, which may be null, and gives it a pointer back to this device.
// Depth testing starts on only when there is an automatic depth buffer, the same flag that decides
// whether Clear accepts D3DCLEAR_ZBUFFER.
DeviceCore::DeviceCore(bool logCalls, bool autoDepth, FrameRenderer* renderer)
    : logCalls_(logCalls), autoDepth_(autoDepth), renderer_(renderer), frame_(new Frame)
{
    state_.world = state_.view = state_.projection = state_.texture0 = Identity();
    state_.zEnable = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    if (renderer_) renderer_->device = this;
}

DeviceCore::~DeviceCore()
{
    // Must come before the deletes: it clears the frame and hands each texture and buffer back to
    // the renderer, so both have to exist still.
    DetachResources();
    delete renderer_;
    delete frame_;
}

const Frame& DeviceCore::PendingFrame() const
{
    // Holds what was recorded since the last Present. The next Present empties it, so a caller
    // must not keep pointers to its commands beyond that.
    return *frame_;
}

// Cuts the ties between the device and its resources without releasing them, as the lists hold no
// references. An object the program still holds lives on with a null device, and SetTexture or
// SetStreamSource of another device will refuse it.
void DeviceCore::DetachResources()
{
    // The frame's references go first: what only it kept alive is released as it goes.
    frame_->Clear();
    while (textures_) {
        Texture* t = textures_;
        if (renderer_) renderer_->ReleaseTexture(t);
        // The head moves on before the links are cleared; the other way round, the rest of the
        // list would be lost.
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
    // Checked again here because some callers, such as SetFVF and BeginScene, call without testing
    // the flag themselves.
    if (!logCalls_) return;
    // A longer line is cut to 159 characters by vsnprintf, not written past the end.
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
        Log("SetRenderState(%s, %u)", Name(kRenderStates, State).text, static_cast<unsigned>(Value));
    // A state without an entry still succeeds, since the program may set states that have no
    // effect on drawing here.
    if (const Named<DWORD>* n = Find(kRenderStates, State)) state_.*n->field = Value;
    return S_OK;
}

HRESULT DeviceCore::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix)
{
    if (logCalls_) {
        char text[64];
        std::snprintf(text, sizeof text, "SetTransform(%s)", Name(kTransforms, State).text);
        AppendRecordedCall(text, pMatrix, nullptr);
    }
    // Unlike an unknown render state, an unknown transform is an error. The call has been logged
    // by now, so the log shows refused calls too.
    const Named<D3DMATRIX>* n = Find(kTransforms, State);
    if (!pMatrix || !n) return D3DERR_INVALIDCALL;
    state_.*n->field = *pMatrix;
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
    // The cast relies on every texture passed in being this library's own Texture. Only then can
    // its device be read, which turns away textures of other devices and those already detached.
    Texture* texture = static_cast<Texture*>(pTexture);
    if (texture && texture->device != this) return D3DERR_INVALIDCALL;
    // No reference is taken: Forget clears the pointer when the texture goes, and a recorded draw
    // gets its reference from Frame::Add.
    if (Stage == 0) state_.texture = texture;  // only stage 0 is drawn
    return S_OK;
}

HRESULT DeviceCore::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
{
    if (logCalls_)
        Log("SetTextureStageState(%u, %s, %u)", static_cast<unsigned>(Stage), Name(kStageStates, Type).text,
            static_cast<unsigned>(Value));
    // Stages 1 to 7 are accepted without effect, and 8 upwards is refused. At stage 0 a type
    // missing from the table is accepted and ignored.
    if (Stage >= 8) return D3DERR_INVALIDCALL;
    const Named<DWORD>* n = Find(kStageStates, Type);
    if (Stage == 0 && n) state_.*n->field = Value;  // only stage 0 is drawn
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
    // Null is allowed and unbinds the buffer, after which DrawPrimitive refuses to draw. Offset
    // and stride are stored unchecked, because what they must satisfy depends on the vertex format
    // and range known only at the draw.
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
        Log("DrawPrimitive(%s, %u, %u)", Name(kPrimitives, PrimitiveType).text, StartVertex, PrimitiveCount);
    if (!inScene_) return D3DERR_INVALIDCALL;
    UINT vertices = 0;
    // A list of 4 triangles reads 12 vertices, a strip of 4 reads 6. A count so large that this
    // wraps is refused by the 1 << 24 limit below before the result is used.
    if (PrimitiveType == D3DPT_TRIANGLELIST)
        vertices = PrimitiveCount * 3;
    else if (PrimitiveType == D3DPT_TRIANGLESTRIP)
        vertices = PrimitiveCount + 2;
    else
        return D3DERR_INVALIDCALL;
    const UINT size = VertexSize(state_.fvf);
    VertexBuffer* vb = state_.stream;
    // The stride may exceed the vertex size but not fall short of it. Refusing a count of zero
    // also guarantees at least 3 vertices, so the vertices - 1 below cannot wrap.
    if (!vb || size == 0 || state_.streamStride < size || PrimitiveCount == 0 || PrimitiveCount > (1u << 24))
        return D3DERR_INVALIDCALL;
    // Every vertex the draw reads must lie inside the buffer.
    const std::uint64_t end = state_.streamOffset +
                              (static_cast<std::uint64_t>(StartVertex) + vertices - 1) * state_.streamStride +
                              size;
    // The last vertex needs its own size, not a whole stride. With offset 0, start 0, 3 vertices,
    // stride 24 and size 20, the end is 2 * 24 + 20 = 68, so a buffer of 68 bytes is enough.
    if (end > vb->bytes.size()) return D3DERR_INVALIDCALL;

    FrameCommand c{};
    c.kind = FrameCommand::kDraw;
    // A full copy, so states set after this draw affect only later ones, although nothing is drawn
    // until Present.
    c.state = state_;
    // Serials and the version identify the resources when frames are compared, as pointers may be
    // reused. The version also ties the draw to the buffer contents of this moment, which Frame
    // keeps if they change before Present.
    c.textureSerial = state_.texture ? state_.texture->serial : 0;
    c.streamSerial = vb->serial;
    c.streamVersion = vb->version;
    c.primitive = PrimitiveType;
    c.startVertex = StartVertex;
    c.vertexCount = vertices;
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
    // Clearing depth without a depth buffer is an error, not a step left out.
    if ((Flags & D3DCLEAR_ZBUFFER) && !autoDepth_) return D3DERR_INVALIDCALL;
    if (Z < 0.0f || Z > 1.0f) return D3DERR_INVALIDCALL;
    FrameCommand c{};
    c.kind = FrameCommand::kClear;
    // Other flags, stencil among them, are dropped and the call still succeeds. Clear does not
    // look at inScene_, so it may also come outside a scene.
    c.clearFlags = Flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    c.clearColor = Color;
    c.clearZ = Z;
    frame_->Add(c);
    return S_OK;
}

HRESULT DeviceCore::BeginScene()
{
    Log("BeginScene()");
    // Scenes do not nest. A BeginScene or EndScene out of turn fails and leaves inScene_ as it
    // was.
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
    // Without a renderer each frame counts as drawn. With one, false means the frame was skipped,
    // yet ShowFrame still follows.
    const bool drawn = !renderer_ || renderer_->DrawFrame(*frame_);
    if (renderer_) renderer_->ShowFrame();
    ++(drawn ? framesDrawn : framesSkipped);
    // Only after the renderer is done: clearing drops the references that may be all that keeps a
    // drawn texture or buffer alive. The state in state_ carries over into the next frame.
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
            static_cast<unsigned>(FVF), Name(kPools, Pool).text);
    if (!ppVertexBuffer) return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    // The limit is 64 MiB, 67108864 bytes; a buffer of exactly that size is allowed.
    if (Length == 0 || Length > (64u << 20) || pSharedHandle) return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = new VertexBuffer(this, Length);
    if (renderer_ && !renderer_->CreateBuffer(buffer)) {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // Newest first, and linked only once the renderer has accepted the buffer. The list takes no
    // reference, so it does not keep a buffer alive.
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
    // The pixels were taken by value and are moved on, sparing a second copy of the image.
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
    return renderer_ && renderer_->ReadTexel(t, x, y, rgba);
}

void DeviceCore::BeforeBufferChange(VertexBuffer* buffer)
{
    // Has to run before the bytes or the version change: KeepContents copies the current bytes for
    // pending draws recorded with the current version. Afterwards those draws would have lost
    // their vertices.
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
    // The state holds no reference, so without this the next draw would record a pointer to a dead
    // texture.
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
    // With no buffer before it, this one is either the head or not linked at all; the comparison
    // with buffers_ tells the two apart, so an unlinked one leaves the list alone.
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
    // Adds the presents the renderer skipped, counted here, to the count FramesRested keeps.
    return d3d9::framesSkipped + FramesRested();
}
