// The OpenGL device's state and drawing: a recorded frame's clears and draws turned into
// GL calls, changing only the GL state that differs from the last draw's.
// Conventions carried over from Direct3D: row-vector matrices load unchanged (a row-major
// D3D matrix is the column-major GL matrix of its transpose), the projection's depth 0..1
// is moved to GL's -1..1 by one extra matrix, point sampling with wrapping texture
// addresses, stage 0 colour and alpha from the stage states (texture x diffuse and texture
// alpha by default), white diffuse without a diffuse colour, black when lit (no lights
// exist here). Left out: stages above 0, partial clears, mipmaps, stencil.
#include <cstring>

#include "platform/d3d9/fast/d3d9_gl.h"

namespace d3d9 {

namespace {

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Puts GL into a known state that matches Direct3D's defaults where nothing is cached.
void GlDevice::ResetGlState()
{
    glViewport(0, 0, width_, height_);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    appliedScissor_ = PixelRect{-1, -1, -1, -1};
    glDepthRange(0.0, 1.0);
    // Upside down as GL turns a window's own buffer: its rasteriser then meets each edge
    // as it does there.
    if (upsideDown_) gl_.ClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    appliedDepthTest_ = -1;
    appliedRounding_ = kRoundingUnknown;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    appliedEnv_ = 1;
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    stateKnown_ = false;
    stageKnown_ = false;
}

void GlDevice::Execute(const PlacedCommand* commands, std::size_t count)
{
    if (lost_) return;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, depthless_ ? colorOnly_ : framebuffer_);
    if (planned_) {
        ExecutePlanned(commands);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (commands[i].kind == FrameCommand::kDraw)
            Draw(commands[i], 0);
        else
            Clear(commands[i]);
    }
}

// The planned frame: each command only in its rectangles. The rest of the target keeps the
// last frame, which is what this one shows there.
void GlDevice::ExecutePlanned(const PlacedCommand* commands)
{
    if (!scissorOn_) {
        glEnable(GL_SCISSOR_TEST);
        scissorOn_ = true;
    }
    for (const PlannedDraw& p : planner_.Draws()) {
        // One scissor for every draw that stays within its rectangle anyway.
        Scissor(planner_.FitsItsRect(areas_, p) ? drawn_ : p.rect);
        const PlacedCommand& c = commands[p.command];
        if (c.kind == FrameCommand::kDraw)
            Draw(c, p.flags);
        else
            Clear(c);
    }
}

// Everything of a draw's state whose change between draws costs the software renderer a
// new fragment program or pipeline; matrices and vertex buffers change cheaply.
std::uint64_t GlDevice::StateOf(const FrameCommand& c) const
{
    if (c.kind != FrameCommand::kDraw) return 0;
    const DrawState& s = c.state;
    const DWORD fields[] = {s.zEnable,    s.zWrite,   s.zFunc,     s.cullMode,  s.lighting,
                            s.alphaBlend, s.srcBlend, s.destBlend, s.colorOp,   s.colorArg1,
                            s.colorArg2,  s.alphaOp,  s.alphaArg1, s.alphaArg2, s.textureTransformFlags,
                            s.fvf};
    // Bitmaps in the atlas page all count as one texture (TextureFor may pick another).
    std::uint64_t h = s.texture && (s.fvf & D3DFVF_TEX1) ? s.texture->glName : 0;
    for (DWORD f : fields) h = (h ^ f) * 1099511628211ull;
    return h;
}

void GlDevice::Scissor(const PixelRect& r)
{
    if (r.x0 == appliedScissor_.x0 && r.y0 == appliedScissor_.y0 && r.x1 == appliedScissor_.x1 &&
        r.y1 == appliedScissor_.y1)
        return;
    glScissor(r.x0, upsideDown_ ? height_ - r.y1 : r.y0, r.x1 - r.x0, r.y1 - r.y0);
    appliedScissor_ = r;
}

// Clear ignores the write switches, as in Direct3D, and keeps to the scissor.
void GlDevice::Clear(const FrameCommand& c)
{
    GLbitfield bits = 0;
    if (c.clearFlags & D3DCLEAR_TARGET) {
        bits |= GL_COLOR_BUFFER_BIT;
        glClearColor(((c.clearColor >> 16) & 0xff) / 255.0f, ((c.clearColor >> 8) & 0xff) / 255.0f,
                     (c.clearColor & 0xff) / 255.0f, ((c.clearColor >> 24) & 0xff) / 255.0f);
    }
    // A frame drawn without its depth test has no depth to keep.
    if ((c.clearFlags & D3DCLEAR_ZBUFFER) && !depthless_) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(DepthToClear(c.clearZ));
        glDepthMask(GL_TRUE);
        applied_.zWrite = TRUE;
    }
    if (bits) glClear(bits);
}

void GlDevice::Draw(const PlacedCommand& c, std::uint8_t planFlags)
{
    const DrawState& s = c.state;
    const bool all = !stateKnown_;
    stateKnown_ = true;
    // The plan may draw opaque texels unblended, and a draw that would pass its depth test
    // everywhere here without testing.
    // Until the first frame shows, every draw that blends alike is blended: the software
    // renderer then builds one fragment variant fewer before the window fills.
    const bool blendAlike = !hasFrame_ && BlendsAlike(c);
    const DWORD alphaBlend = blendAlike ? TRUE : (planFlags & PlannedDraw::kNoBlend) ? FALSE : s.alphaBlend;
    const DWORD srcBlend = blendAlike ? D3DBLEND_SRCALPHA : s.srcBlend;
    const DWORD destBlend = blendAlike ? D3DBLEND_INVSRCALPHA : s.destBlend;
    const DWORD zFunc = (planFlags & PlannedDraw::kForcePass) ? D3DCMP_ALWAYS : s.zFunc;

    const int depthTest = s.zEnable != D3DZB_FALSE && depth_ && !depthless_;
    if (depthTest != appliedDepthTest_) {
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        appliedDepthTest_ = depthTest;
    }
    if (all || zFunc != applied_.zFunc) glDepthFunc(CompareFunc(zFunc));
    if (all || s.zWrite != applied_.zWrite) glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (all || s.cullMode != applied_.cullMode) ApplyCull(s.cullMode);
    if (all || alphaBlend != applied_.alphaBlend) {
        if (alphaBlend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (all || srcBlend != applied_.srcBlend || destBlend != applied_.destBlend)
        glBlendFunc(BlendFactor(srcBlend), BlendFactor(destBlend));

    if (all || !SameMatrix(s.projection, applied_.projection)) {
        // Direct3D's clip depth runs 0..w, GL's -w..w: z' = 2z - w.
        const D3DMATRIX p = GlProjection(s.projection);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&p._11);
    }
    if (all || !SameMatrix(s.world, applied_.world) || !SameMatrix(s.view, applied_.view)) {
        const D3DMATRIX worldView = MatrixProduct(s.world, s.view);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&worldView._11);
    }

    // Vertices: position, then the diffuse colour, then the texture coordinates.
    VertexBuffer* vb = s.stream;
    const bool diffuse = (s.fvf & D3DFVF_DIFFUSE) != 0 && !s.lighting;
    const bool texCoords = (s.fvf & D3DFVF_TEX1) != 0;
    // A buffer changed since the draw was recorded: the recorded vertices, from memory.
    const std::uint8_t* kept = drawing_ ? drawing_->KeptVertices(c) : nullptr;
    if (all || kept || vb->serial != appliedStream_ || s.streamOffset != applied_.streamOffset ||
        s.streamStride != applied_.streamStride || s.fvf != applied_.fvf) {
        gl_.BindBuffer(GL_ARRAY_BUFFER, kept ? 0 : vb->glName);
        const char* base = kept ? reinterpret_cast<const char*>(kept) + s.streamOffset
                                : reinterpret_cast<const char*>(static_cast<std::uintptr_t>(s.streamOffset));
        glVertexPointer(3, GL_FLOAT, s.streamStride, base);
        UINT offset = 12;
        if (s.fvf & D3DFVF_DIFFUSE) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s.streamStride, base + offset);
            offset += 4;
        }
        if (texCoords) glTexCoordPointer(2, GL_FLOAT, s.streamStride, base + offset);
        appliedStream_ = kept ? ~0ull : vb->serial;
    }
    if (all || diffuse != appliedColorArray_) {
        if (diffuse)
            glEnableClientState(GL_COLOR_ARRAY);
        else
            glDisableClientState(GL_COLOR_ARRAY);
        appliedColorArray_ = diffuse;
    }
    // Lit without lights is black; unlit without a diffuse colour is white.
    if (!diffuse) {
        if (s.lighting)
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        else
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    const bool textured = s.texture && texCoords;
    if (all || textured != appliedTextureOn_) {
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        appliedTextureOn_ = textured;
    }
    if (textured) {
        bool inAtlas = false;
        const GLuint name = TextureFor(c, &inAtlas);
        if (name != appliedTexture_) {
            glBindTexture(GL_TEXTURE_2D, name);
            appliedTexture_ = name;
        }
        ApplyStage(s, inAtlas ? &glTextures_[s.texture->glEntry] : nullptr);
    }
    RoundDepth(depthTest != 0, s, textured);
    applied_ = s;
    applied_.alphaBlend = alphaBlend;
    applied_.srcBlend = srcBlend;
    applied_.destBlend = destBlend;
    applied_.zFunc = zFunc;
    applied_.texture = nullptr;
    applied_.stream = nullptr;

    glDrawArrays(c.primitive == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES, c.startVertex,
                 c.vertexCount);
}

namespace {

// Whether stage 0 yields the texel unchanged, colour and alpha, when the diffuse colour is
// white: then GL's plain replace does it, which the software renderer runs much faster.
bool PassesTexel(DWORD op, DWORD arg1, DWORD arg2)
{
    const bool texture1 = (arg1 & 0xf) == D3DTA_TEXTURE, texture2 = (arg2 & 0xf) == D3DTA_TEXTURE;
    switch (op) {
        case D3DTOP_SELECTARG1:
            return texture1;
        case D3DTOP_SELECTARG2:
            return texture2;
        case D3DTOP_MODULATE:
            return (texture1 && !texture2) || (texture2 && !texture1);
        default:
            return false;
    }
}

}  // namespace

void GlDevice::ApplyStage(const DrawState& s, const GlTexture* atlased)
{
    const bool whiteDiffuse = !(s.fvf & D3DFVF_DIFFUSE) && !s.lighting;
    const int env = whiteDiffuse && PassesTexel(s.colorOp, s.colorArg1, s.colorArg2) &&
                            PassesTexel(s.alphaOp, s.alphaArg1, s.alphaArg2)
                        ? 0
                        : 1;
    const DrawState& a = appliedStage_;
    const bool all = !stageKnown_ || env != appliedEnv_;
    stageKnown_ = true;
    if (env != appliedEnv_) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env == 0 ? GL_REPLACE : GL_COMBINE);
        appliedEnv_ = env;
    }
    if (env == 1) {
        if (all || s.colorOp != a.colorOp || s.colorArg1 != a.colorArg1 || s.colorArg2 != a.colorArg2)
            Combine(GL_COMBINE_RGB, GL_SOURCE0_RGB, GL_SOURCE1_RGB, s.colorOp, s.colorArg1, s.colorArg2);
        if (all || s.alphaOp != a.alphaOp || s.alphaArg1 != a.alphaArg1 || s.alphaArg2 != a.alphaArg2)
            Combine(GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, s.alphaOp, s.alphaArg1,
                    s.alphaArg2);
    }
    const int place[4] = {atlased ? atlased->x : -1, atlased ? atlased->y : -1, atlased ? atlased->width : -1,
                          atlased ? atlased->height : -1};
    if (all || s.textureTransformFlags != a.textureTransformFlags || !SameMatrix(s.texture0, a.texture0) ||
        std::memcmp(place, appliedPlace_, sizeof place) != 0) {
        // With two coordinates Direct3D transforms (u, v, 1): the offset sits in the third
        // row. GL transforms (s, t, 0, 1) by columns.
        GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (s.textureTransformFlags != D3DTTFF_DISABLE) {
            const D3DMATRIX& t = s.texture0;
            m[0] = t._11, m[4] = t._21, m[12] = t._31;
            m[1] = t._12, m[5] = t._22, m[13] = t._32;
        }
        if (atlased) {
            // Then into the bitmap's place in the page.
            const GLfloat sx = static_cast<GLfloat>(atlased->width) / kAtlasWidth;
            const GLfloat sy = static_cast<GLfloat>(atlased->height) / kAtlasHeight;
            const GLfloat ox = static_cast<GLfloat>(atlased->x) / kAtlasWidth;
            const GLfloat oy = static_cast<GLfloat>(atlased->y) / kAtlasHeight;
            m[0] *= sx, m[4] *= sx, m[12] = m[12] * sx + ox;
            m[1] *= sy, m[5] *= sy, m[13] = m[13] * sy + oy;
        }
        // The third coordinate is 0 and stays 0 either way; without its 1, no textured draw
        // loads the identity, which Mesa would meet with a vertex program of its own (one
        // more variant for the software renderer to compile before the first frame).
        m[10] = 0.0f;
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(m);
        std::memcpy(appliedPlace_, place, sizeof place);
    }
    appliedStage_ = s;
}

}  // namespace d3d9
