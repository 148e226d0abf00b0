// The D3DX matrices: products in place, the direction of each rotation for row vectors,
// and the camera and projection the game uses mapping its view square onto the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3d9/d3dx9.h"

namespace {

struct Vec4 {
    float x, y, z, w;
};

// Multiplies p as a row vector from the left, so a matrix's translation sits in its fourth row and
// moves p only as far as p.w says: fully at 1, not at all at 0. The result is not divided by w;
// Ndc does that.
Vec4 Transform(const D3DXMATRIX& m, Vec4 p)
{
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + p.w * m._41,
            p.x * m._12 + p.y * m._22 + p.z * m._32 + p.w * m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + p.w * m._43,
            p.x * m._14 + p.y * m._24 + p.z * m._34 + p.w * m._44};
}

void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << "at " << r << "," << c;
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    // The D3DX call returns the pointer it was given, so the matrix is copied out before m goes
    // out of scope.
    return *D3DXMatrixTranslation(&m, x, y, z);
}

D3DXMATRIX Scaling(float x, float y, float z)
{
    D3DXMATRIX m;
    return *D3DXMatrixScaling(&m, x, y, z);
}

TEST(D3dxMatrix, ProductAppliesTheLeftMatrixFirst)
{
    // Scale by 2, then move by 1: (1, 0, 0) ends at 3, not 4.
    const D3DXMATRIX m = Scaling(2, 2, 2) * Translation(1, 0, 0);
    const Vec4 p = Transform(m, {1, 0, 0, 1});
    EXPECT_FLOAT_EQ(p.x, 3.0f);
}

// The output may alias either operand or both. A multiply that stored entries while still reading
// its inputs would spoil later sums, so each aliased result is held against one written to a
// separate matrix.
TEST(D3dxMatrix, MultiplyIntoEitherOperandGivesTheSameProduct)
{
    const D3DXMATRIX a = Scaling(2, 3, 4) * Translation(1, 2, 3);
    D3DXMATRIX b;
    D3DXMatrixRotationZ(&b, 0.7f);
    D3DXMATRIX expected;
    D3DXMatrixMultiply(&expected, &a, &b);

    D3DXMATRIX intoA = a;
    D3DXMatrixMultiply(&intoA, &intoA, &b);
    ExpectNear(intoA, expected);
    D3DXMATRIX intoB = b;
    D3DXMatrixMultiply(&intoB, &a, &intoB);
    ExpectNear(intoB, expected);
    D3DXMATRIX square = a;
    D3DXMatrixMultiply(&square, &square, &square);
    ExpectNear(square, a * a);
}

TEST(D3dxMatrix, TranslationsAccumulate)
{
    D3DXMATRIX m = Translation(0.83f, 1.43f, 0);
    const D3DXMATRIX second = Translation(2.0f, 0, 0);
    D3DXMatrixMultiply(&m, &m, &second);
    ExpectNear(m, Translation(2.83f, 1.43f, 0));
}

// A positive quarter turn takes y to z, z to x and x to y. A transposed matrix would turn the
// other way and give the negated axis.
TEST(D3dxMatrix, RotationsTurnAxesTheLeftHandedWay)
{
    struct Case {
        D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
        Vec4 from, to;
    };
    const Case cases[] = {
        {D3DXMatrixRotationX, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {D3DXMatrixRotationY, {0, 0, 1, 1}, {1, 0, 0, 1}},
        {D3DXMatrixRotationZ, {1, 0, 0, 1}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        // The float angle is not exactly half of pi, so the cosine leaves a tiny remainder that
        // the tolerance absorbs.
        const Vec4 p = Transform(*c.rotate(&m, 1.5707963f), c.from);
        EXPECT_NEAR(p.x, c.to.x, 1e-6f);
        EXPECT_NEAR(p.y, c.to.y, 1e-6f);
        EXPECT_NEAR(p.z, c.to.z, 1e-6f);
    }
}

TEST(D3dxMatrix, TwoTurnsMakeOneOfTheSum)
{
    D3DXMATRIX a, twice;
    D3DXMatrixRotationX(&a, 0.4f);
    D3DXMATRIX m = a;
    D3DXMatrixMultiply(&m, &m, &a);
    // Turns about one axis add their angles: 0.4 and 0.4 make 0.8.
    ExpectNear(m, *D3DXMatrixRotationX(&twice, 0.8f));
}

// The camera of the game: eye (0, 0, -3.5) looking at the origin, 45 degrees, aspect 1.
class GameCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        const D3DXVECTOR3 eye{0, 0, -3.5f}, at{0, 0, 0}, up{0, 1, 0};
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
        // With row vectors the view must stand on the left, so that it is applied before the
        // projection.
        viewProjection = view * projection;
    }
    Vec4 Ndc(float x, float y, float z) const
    {
        // The perspective divide applies to x, y and z; w is handed back undivided because it
        // holds the depth from the eye.
        Vec4 c = Transform(viewProjection, {x, y, z, 1});
        return {c.x / c.w, c.y / c.w, c.z / c.w, c.w};
    }
    D3DXMATRIX viewProjection;
    // Half the height seen at z = 0: distance 3.5 times the tangent of half the 45 degree angle,
    // about 1.45. With aspect 1 it is half the width too.
    const float h = 3.5f * std::tan(3.14159265f / 8);
};

TEST_F(GameCamera, ViewSquareFillsTheScreen)
{
    const Vec4 topLeft = Ndc(-h, h, 0), bottomRight = Ndc(h, -h, 0);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.w, 3.5f, 1e-5f);  // depth from the eye
}

TEST_F(GameCamera, DepthRunsFromZeroAtNearToOneAtFarAndGrowsIntoTheScreen)
{
    EXPECT_NEAR(Ndc(0, 0, -2.5f).z, 0.0f, 1e-6f);  // the near plane, 1 from the eye
    EXPECT_NEAR(Ndc(0, 0, 96.5f).z, 1.0f, 1e-5f);  // the far plane
    // Depth is not linear: at distance d it is 100/99 * (1 - 1/d), so the board at 3.5 already
    // lies near 0.72.
    const float board = Ndc(0, 0, 0).z;
    EXPECT_GT(board, 0.0f);
    EXPECT_LT(Ndc(0, 0, -0.1f).z, board);  // nearer the eye
    EXPECT_GT(Ndc(0, 0, 0.1f).z, board);   // behind the board plane
}

}  // namespace
