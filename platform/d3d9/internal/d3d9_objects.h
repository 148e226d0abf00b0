// Internal to platform/d3d9: the objects every renderer shares. DeviceCore keeps the device
// state Direct3D defines and records each frame as a list of commands (clears and draws
// with the state they were issued with), which its renderer turns into pixels at Present
// (d3d9_frame_renderer.h); a recording device has none. Resources are reference counted
// and registered with their device, which detaches them when it goes first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/win/internal/com_object.h"

namespace d3d9 {

// Counts every live object for LiveDirect3DObjects().
class LiveObject {
public:
    LiveObject();
    ~LiveObject();
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;
};

// Every Direct3D object: the stand-ins' shared reference count, and counted while alive.
template <class Interface>
class RefCounted : public ComObject<Interface> {
    LiveObject counted_;
};

class DeviceCore;
class Frame;

// Every resource gets a serial number that is never reused, so a recorded frame can name
// what it drew even after the object is gone.
std::uint64_t NextSerial();

class Texture final : public RefCounted<IDirect3DTexture9> {
public:
    Texture(DeviceCore* owner, const char* sourcePath, int width, int height, std::vector<std::uint8_t> rgba);

    // What every draw reads first, side by side.
    DeviceCore* device;  // null once the device is gone
    const std::uint64_t serial;
    unsigned glName = 0;
    int glEntry = -1;  // the fast renderer's record of its bitmap
    const int width;
    const int height;
    const std::string path;
    // Rows top to bottom, R, G, B, A. Kept where no renderer takes it on upload (the
    // recording device, the plain renderer); the fast renderer lets go of it.
    std::vector<std::uint8_t> rgba;
    Texture* prev = nullptr;  // the device's list of live textures
    Texture* next = nullptr;

private:
    ~Texture() override;
};

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(DeviceCore* owner, UINT length);
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;

    DeviceCore* device;  // null once the device is gone
    const std::uint64_t serial;
    std::uint32_t version = 0;  // counts Unlocks: the contents a recorded draw used
    std::vector<std::uint8_t> bytes;
    int locks = 0;
    unsigned glName = 0;
    VertexBuffer* prev = nullptr;
    VertexBuffer* next = nullptr;

private:
    ~VertexBuffer() override;
};

// The state a draw depends on, with Direct3D's defaults.
struct DrawState {
    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DMATRIX texture0;
    DWORD zEnable = D3DZB_TRUE;
    DWORD zWrite = TRUE;
    DWORD zFunc = D3DCMP_LESSEQUAL;
    DWORD cullMode = D3DCULL_CCW;
    DWORD lighting = TRUE;
    DWORD alphaBlend = FALSE;
    DWORD srcBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    DWORD colorOp = D3DTOP_MODULATE;
    DWORD colorArg1 = D3DTA_TEXTURE;
    DWORD colorArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_SELECTARG1;
    DWORD alphaArg1 = D3DTA_TEXTURE;
    DWORD alphaArg2 = D3DTA_CURRENT;
    DWORD textureTransformFlags = D3DTTFF_DISABLE;
    DWORD fvf = 0;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    Texture* texture = nullptr;      // not referenced: unbound when it is destroyed
    VertexBuffer* stream = nullptr;  // likewise (a recorded frame references both)
};

// One entry of a recorded frame. Its pointers hold while the frame does (its table
// references them); serials and versions say what was drawn for comparing frames.
struct FrameCommand {
    enum Kind { kClear, kDraw } kind;
    // kClear
    DWORD clearFlags;
    D3DCOLOR clearColor;
    float clearZ;
    // kDraw
    DrawState state;
    std::uint64_t textureSerial;
    std::uint64_t streamSerial;
    std::uint32_t streamVersion;
    D3DPRIMITIVETYPE primitive;
    UINT startVertex;
    UINT vertexCount;
};

class FrameRenderer;

class DeviceCore final : public RefCounted<IDirect3DDevice9> {
public:
    // renderer: what draws the frames, owned by the device from now on; null for one that
    // only records (logCalls).
    DeviceCore(bool logCalls, bool autoDepth, FrameRenderer* renderer);

    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, void* pSharedHandle) override;

    // The loader's half of D3DXCreateTextureFromFileExA: pixels already keyed.
    HRESULT CreateTexture(const char* path, int width, int height, std::vector<std::uint8_t> rgba,
                          IDirect3DTexture9** texture);

    // Resources call these from Lock/Unlock and their destructors.
    void BeforeBufferChange(VertexBuffer* buffer);
    void BufferUnlocked(VertexBuffer* buffer);
    void Forget(Texture* texture);
    void Forget(VertexBuffer* buffer);
    // One texel for TextureTexel, from wherever the renderer keeps the texels it took.
    bool ReadTexel(const Texture* texture, int x, int y, std::uint8_t rgba[4]);
    // Drops the pending frame and detaches every resource still alive, releasing it from
    // the renderer: when the device goes, or the renderer's window while its context exists.
    void DetachResources();

    // The frame being recorded.
    const Frame& PendingFrame() const;

private:
    ~DeviceCore() override;
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const bool logCalls_;
    const bool autoDepth_;
    FrameRenderer* const renderer_;
    DrawState state_;
    bool inScene_ = false;
    Frame* const frame_;
    Texture* textures_ = nullptr;
    VertexBuffer* buffers_ = nullptr;
};

// Bytes per vertex of a flexible vertex format we draw (XYZ, optional DIFFUSE, TEX1);
// 0 for any other format.
UINT VertexSize(DWORD fvf);

// The call log of the recording device.
void AppendRecordedCall(const char* text, const D3DMATRIX* matrix, const void* object);

}  // namespace d3d9
