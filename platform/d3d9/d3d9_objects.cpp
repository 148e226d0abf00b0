// Textures and vertex buffers of both backends, the live-object count and the read-only
// queries of d3d9_query.h.
#include <cstring>
#include <utility>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/internal/d3d9_objects.h"

namespace d3d9 {

namespace {
int liveObjects = 0;
// Serials start at 1, which leaves 0 free to mean no object.
std::uint64_t lastSerial = 0;
}  // namespace

LiveObject::LiveObject()
{
    ++liveObjects;
}
LiveObject::~LiveObject()
{
    --liveObjects;
}

std::uint64_t NextSerial()
{
    return ++lastSerial;
}

// Bytes per vertex, or 0 for a format with no position or with any flag beyond these three.
// Position, diffuse and one texture coordinate pair make 12 + 4 + 8 = 24.
UINT VertexSize(DWORD fvf)
{
    if ((fvf & ~(DWORD)(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1)) != 0 || !(fvf & D3DFVF_XYZ)) return 0;
    UINT size = 12;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_TEX1) size += 8;
    return size;
}

// --- Texture

Texture::Texture(DeviceCore* owner, const char* sourcePath, int w, int h, std::vector<std::uint8_t> pixels)
    : device(owner), serial(NextSerial()), width(w), height(h), path(sourcePath), rgba(std::move(pixels))
{
}

Texture::~Texture()
{
    if (device) device->Forget(this);
}

// --- VertexBuffer

VertexBuffer::VertexBuffer(DeviceCore* owner, UINT length)
    : device(owner), serial(NextSerial()), bytes(length, 0)
{
}

VertexBuffer::~VertexBuffer()
{
    if (device) device->Forget(this);
}

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD)
{
    if (!ppbData) return D3DERR_INVALIDCALL;
    *ppbData = nullptr;
    const UINT length = static_cast<UINT>(bytes.size());
    // Subtracting after the offset check avoids the wrap that offset + size could have. In a
    // buffer of 100 bytes, offset 96 with size 8 fails, as 8 > 4.
    if (OffsetToLock > length || SizeToLock > length - OffsetToLock) return D3DERR_INVALIDCALL;
    // A pending draw may still need the old contents.
    if (device) device->BeforeBufferChange(this);
    ++locks;
    *ppbData = bytes.data() + OffsetToLock;
    return S_OK;
}

HRESULT VertexBuffer::Unlock()
{
    // Locks may nest, and an unlock without a lock is an error that changes nothing.
    if (locks == 0) return D3DERR_INVALIDCALL;
    --locks;
    // Frame comparison goes by this version, so each unlock counts as a change, even when nothing
    // was written or an outer lock is still held.
    ++version;
    if (device) device->BufferUnlocked(this);
    return S_OK;
}

}  // namespace d3d9

// --- queries

using d3d9::Texture;
using d3d9::VertexBuffer;

// The pointer leads into the texture's own string, so it must not be used after the texture is
// gone.
const char* TextureSourcePath(IDirect3DTexture9* texture)
{
    return texture ? static_cast<Texture*>(texture)->path.c_str() : nullptr;
}

// A null texture gives 0 x 0 and false; either output may be null.
bool TextureSize(IDirect3DTexture9* texture, int* width, int* height)
{
    const Texture* t = static_cast<Texture*>(texture);
    if (width) *width = t ? t->width : 0;
    if (height) *height = t ? t->height : 0;
    return t != nullptr;
}

bool TextureTexel(IDirect3DTexture9* texture, int x, int y, std::uint8_t rgba[4])
{
    const Texture* t = static_cast<Texture*>(texture);
    if (!t || x < 0 || y < 0 || x >= t->width || y >= t->height) return false;
    // Taken by the renderer on upload; gone with it once the device is.
    if (t->rgba.empty()) return t->device && t->device->ReadTexel(t, x, y, rgba);
    // Four bytes a texel, rows packed: in a texture 4 wide, x = 1, y = 2 starts at byte (2 * 4 +
    // 1) * 4 = 36.
    std::memcpy(rgba, &t->rgba[(static_cast<std::size_t>(y) * t->width + x) * 4], 4);
    return true;
}

// Not a copy: the bytes belong to the buffer and show later writes through Lock.
const std::uint8_t* VertexBufferBytes(IDirect3DVertexBuffer9* buffer, UINT* length)
{
    const VertexBuffer* b = static_cast<VertexBuffer*>(buffer);
    if (length) *length = b ? static_cast<UINT>(b->bytes.size()) : 0;
    return b ? b->bytes.data() : nullptr;
}

int LiveDirect3DObjects()
{
    return d3d9::liveObjects;
}
