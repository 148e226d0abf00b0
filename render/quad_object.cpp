// Class_3D_Object: the quad template, building, texturing, rotating, drawing and
// resetting one flat quad. Render's device calls and their order are fixed: every object
// sets what it needs, and only the blend switch is put back afterwards.
#include "render/quad_object.h"

// Each quad hangs from entry 0, its top-left corner at the origin, so scaling keeps that corner in
// place and a translation states where it lands. Entries 1 to 3 complete the 0.56 x 1 tile, 4 to 6
// the 2 x 2 background, 7 to 9 the 1 x 2.9 panel.
const D3DXVECTOR3 kQuadPositionTemplate[10] = {
    {0.0f, 0.0f, 0.0f},  {0.56f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.56f, -1.0f, 0.0f}, {2.0f, 0.0f, 0.0f},
    {2.0f, -2.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, {1.0f, 0.0f, 0.0f},  {1.0f, -2.9f, 0.0f},  {0.0f, -2.9f, 0.0f},
};
// Clockwise from the top left; v grows downwards while y falls.
const D3DXVECTOR2 kQuadTexCoordTemplate[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// Bottom right, bottom left, top left, then top left, top right, bottom right: both triangles
// share the diagonal and the winding.
const VertexRef tileQuad[6] = {{3, 2}, {2, 3}, {0, 0}, {0, 0}, {1, 1}, {3, 2}};
const VertexRef backgroundQuad[6] = {{5, 2}, {6, 3}, {0, 0}, {0, 0}, {4, 1}, {5, 2}};
const VertexRef panelQuad[6] = {{0, 0}, {8, 2}, {9, 3}, {0, 0}, {7, 1}, {8, 2}};

namespace {
constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_TEX1;
// Five floats of 4 bytes; must agree with kQuadFvf and with the order in which BuildQuad writes
// them.
constexpr UINT kVertexBytes = 20;  // x, y, z, u, v
}  // namespace

Class_3D_Object::Class_3D_Object()
    : alphaBlend(false),
      colorKey(0xFF0000FF),
      device(nullptr),
      vertexBuffer(nullptr),
      primitiveCount(0),
      texture(nullptr)
{
    D3DXMatrixIdentity(&rotation);
    D3DXMatrixIdentity(&translation);
    D3DXMatrixIdentity(&scaling);
    D3DXMatrixIdentity(&textureTransform);
}

Class_3D_Object::~Class_3D_Object()
{
    if (vertexBuffer) vertexBuffer->Release();
    if (texture) texture->Release();
}

bool Class_3D_Object::BuildQuad(IDirect3DDevice9* dev, const D3DXVECTOR3* positions,
                                const D3DXVECTOR2* texCoords, const VertexRef* refs)
{
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    // Kept without a reference of its own. LoadTexture uses this pointer, so BuildQuad has to come
    // first.
    device = dev;
    primitiveCount = 2;
    // Without a device (start-up went on after Direct3D failed) there is nothing to build.
    if (!device) return false;
    const int vertexCount = primitiveCount * 3;
    if (FAILED(device->CreateVertexBuffer(vertexCount * kVertexBytes, 0, kQuadFvf, D3DPOOL_DEFAULT,
                                          &vertexBuffer, nullptr)))
        return false;
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0))) {
        // An unfilled buffer must not be drawn: drop it, as if it had never been made.
        vertexBuffer->Release();
        vertexBuffer = nullptr;
        return false;
    }
    float* out = static_cast<float*>(data);
    for (int i = 0; i < vertexCount; ++i) {
        // The lists are indexed unchecked: refs needs six entries, each within both templates.
        const D3DXVECTOR3& p = positions[refs[i].position];
        const D3DXVECTOR2& t = texCoords[refs[i].texCoord];
        *out++ = p.x;
        *out++ = p.y;
        *out++ = p.z;
        *out++ = t.x;
        *out++ = t.y;
    }
    vertexBuffer->Unlock();
    return true;
}

void Class_3D_Object::LoadTexture(const char* path)
{
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    // Texels equal to colorKey load as transparent black, which shows as see-through only when
    // alphaBlend is on.
    D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                 D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, colorKey, nullptr, nullptr,
                                 &texture);
}

bool Class_3D_Object::Rotate(float ax, float ay, float az)
{
    D3DXMATRIX turn;
    // Each turn is multiplied on the right, so it acts after the rotation gathered so far, about
    // the fixed axes: x, then y, then z, in radians.
    D3DXMatrixMultiply(&rotation, &rotation, D3DXMatrixRotationX(&turn, ax));
    D3DXMatrixMultiply(&rotation, &rotation, D3DXMatrixRotationY(&turn, ay));
    D3DXMatrixMultiply(&rotation, &rotation, D3DXMatrixRotationZ(&turn, az));
    return true;
}

bool Class_3D_Object::Render()
{
    if (!device || !vertexBuffer) return false;
    D3DXMATRIX world;
    // Scaling comes first, so it does not stretch the translation: a tile scaled by 0.22 and moved
    // to x = -1.395 spans -1.395 to -1.395 + 0.56 * 0.22 = -1.2718.
    D3DXMatrixMultiply(&world, &scaling, &rotation);
    D3DXMatrixMultiply(&world, &world, &translation);
    device->SetTransform(D3DTS_WORLD, &world);
    // Set even when null, or an untextured quad would show the previous object's bitmap.
    device->SetTexture(0, texture);
    device->SetTransform(D3DTS_TEXTURE0, &textureTransform);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetStreamSource(0, vertexBuffer, 0, kVertexBytes);
    device->SetFVF(kQuadFvf);
    if (alphaBlend) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, primitiveCount);
    // Objects without alphaBlend never touch this switch, so leaving it on would blend the next
    // opaque quad.
    if (alphaBlend) device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return true;
}

void Class_3D_Object::Reset()
{
    if (vertexBuffer) vertexBuffer->Release();
    if (texture) texture->Release();
    // Nulled so that the destructor or a later BuildQuad does not release the buffer again.
    // colorKey and primitiveCount keep their values.
    vertexBuffer = nullptr;
    device = nullptr;
    texture = nullptr;
    alphaBlend = false;
    D3DXMatrixIdentity(&rotation);
    D3DXMatrixIdentity(&translation);
    D3DXMatrixIdentity(&scaling);
    D3DXMatrixIdentity(&textureTransform);
}
