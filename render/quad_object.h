// Class_3D_Object: a flat textured quad in the z = 0 plane with accumulated scaling,
// rotation and translation (world = scaling x rotation x translation, row vectors).
#pragma once

#include "platform/d3d9/d3dx9.h"

// One vertex of a quad: index into the position template, index into the texture
// coordinate template.
struct VertexRef {
    int position;
    int texCoord;
};

// The three vertex lists of the quad template (six vertices, two triangles each).
extern const VertexRef tileQuad[6];
extern const VertexRef backgroundQuad[6];
extern const VertexRef panelQuad[6];

// The template values the game object copies into quadPositions / quadTexCoords.
extern const D3DXVECTOR3 kQuadPositionTemplate[10];
extern const D3DXVECTOR2 kQuadTexCoordTemplate[4];

class Class_3D_Object {
public:
    Class_3D_Object();
    virtual ~Class_3D_Object();
    Class_3D_Object(const Class_3D_Object&) = delete;
    Class_3D_Object& operator=(const Class_3D_Object&) = delete;

    // Replaces the vertex buffer (the old one is released). False when the buffer cannot
    // be created or locked; the object is then not drawn.
    bool BuildQuad(IDirect3DDevice9* device, const D3DXVECTOR3* positions, const D3DXVECTOR2* texCoords,
                   const VertexRef* refs);
    // Replaces the texture with the bitmap at path, keyed by colorKey. A failed load
    // leaves the object untextured; nothing is reported.
    void LoadTexture(const char* path);
    bool Rotate(float ax, float ay, float az);
    // The device calls in fixed order; false when the object is not built.
    bool Render();
    // Releases buffer and texture, clears device and alphaBlend, matrices to identity.
    void Reset();

    bool alphaBlend;
    D3DCOLOR colorKey;
    IDirect3DDevice9* device;              // borrowed from the render device
    IDirect3DVertexBuffer9* vertexBuffer;  // owned, one reference
    int primitiveCount;
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMATRIX scaling;
    D3DXMATRIX textureTransform;
    IDirect3DTexture9* texture;  // owned, one reference
};
