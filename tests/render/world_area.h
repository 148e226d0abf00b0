// Where a built quad lies in the world: its own six vertices (as written to its vertex
// buffer) through scaling x rotation x translation, row vectors, as the device draws it.
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/d3d9/d3d9_query.h"
#include "render/quad_object.h"

struct WorldPoint {
    float x, y, z;
};

inline WorldPoint ToWorld(const Class_3D_Object& object, float x, float y, float z = 0.0f)
{
    const D3DXMATRIX w = object.scaling * object.rotation * object.translation;
    return {x * w._11 + y * w._21 + z * w._31 + w._41, x * w._12 + y * w._22 + z * w._32 + w._42,
            x * w._13 + y * w._23 + z * w._33 + w._43};
}

struct WorldArea {
    float left, right, bottom, top;
};

// False when the object has no vertex buffer with six vertices.
inline bool AreaOf(const Class_3D_Object& object, WorldArea* area)
{
    UINT length = 0;
    const std::uint8_t* bytes = VertexBufferBytes(object.vertexBuffer, &length);
    if (!bytes || length < 120) return false;
    for (int i = 0; i < 6; ++i) {
        float v[5];
        std::memcpy(v, bytes + 20 * i, sizeof v);
        const WorldPoint p = ToWorld(object, v[0], v[1], v[2]);
        if (i == 0) *area = {p.x, p.x, p.y, p.y};
        area->left = std::min(area->left, p.x);
        area->right = std::max(area->right, p.x);
        area->bottom = std::min(area->bottom, p.y);
        area->top = std::max(area->top, p.y);
    }
    return true;
}
