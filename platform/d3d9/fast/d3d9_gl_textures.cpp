// The OpenGL device's textures. One GL texture serves every Direct3D texture of the same
// bitmap (each stone of a digit loads its own), and the small bitmaps (stones, tiles,
// buttons, the marker) share one atlas page: the software renderer pays far more for a
// change of texture between two draws than for the draws, and with the page, draws of
// different small bitmaps change only the texture matrix, which picks the bitmap out.
// Around each bitmap in the page runs a border of one texel repeating its opposite edge,
// so sampling just past an edge wraps as in a texture of its own; a draw whose texture
// coordinates leave 0..1 further gets a texture of its own made for it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/fast/d3d9_gl.h"

namespace d3d9 {

namespace {

constexpr int kAtlasLargest = 128;  // bitmaps up to this size in texels go into the page

// Only a filter before the full compare, so it need not be strong: eight bytes a step in
// four independent lanes keeps the megabytes of art loaded before the first frame from
// waiting on one multiply after another. The same pass says whether every texel is opaque
// (bytes.size() a multiple of four).
std::uint64_t HashOf(const std::vector<std::uint8_t>& bytes, int width, int height, bool* opaque)
{
    constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;  // two texels' alpha bytes
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    std::uint64_t alphas = kAlphas;
    std::uint64_t lanes[4];
    lanes[0] =
        1469598103934665603ull ^ (static_cast<std::uint64_t>(width) << 32 | static_cast<unsigned>(height));
    for (int l = 1; l < 4; ++l) lanes[l] = lanes[0] + static_cast<std::uint64_t>(l) * kMultiplier;
    const std::size_t words = bytes.size() / 8;
    const std::uint8_t* p = bytes.data();
    std::size_t i = 0;
    for (; i + 4 <= words; i += 4, p += 32) {
        for (int l = 0; l < 4; ++l) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * l, 8);
            alphas &= w | ~kAlphas;
            lanes[l] = (lanes[l] ^ w) * kMultiplier;
            lanes[l] ^= lanes[l] >> 29;
        }
    }
    std::uint64_t h = lanes[0];
    for (int l = 1; l < 4; ++l) h = (h ^ lanes[l]) * kMultiplier;
    for (; i < words; ++i, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        alphas &= w | ~kAlphas;
        h = (h ^ w) * kMultiplier;
        h ^= h >> 29;
    }
    for (std::size_t b = words * 8; b < bytes.size(); ++b) h = (h ^ bytes[b]) * 1099511628211ull;
    *opaque = (alphas & kAlphas) == kAlphas && (words * 8 == bytes.size() || bytes.back() == 0xff);
    return h;
}

void SetSampling()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

bool GlDevice::UploadTexture(Texture* t)
{
    if (lost_) return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (t->width > maxSize || t->height > maxSize) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    appliedTexture_ = ~0ull;  // bindings change behind the cache here
    bool opaque = false;
    const std::uint64_t hash = HashOf(t->rgba, t->width, t->height, &opaque);
    int freeEntry = -1;
    for (std::size_t i = 0; i < glTextures_.size(); ++i) {
        GlTexture& e = glTextures_[i];
        if (e.name == 0) {
            if (freeEntry < 0) freeEntry = static_cast<int>(i);
            continue;
        }
        if (e.hash != hash || e.width != t->width || e.height != t->height || !SameTexels(e, t->rgba))
            continue;
        ++e.users;
        t->glName = e.name;
        t->glEntry = static_cast<int>(i);
        std::vector<std::uint8_t>().swap(t->rgba);
        return true;
    }
    GlTexture e;
    e.hash = hash;
    e.width = t->width;
    e.height = t->height;
    e.users = 1;
    e.opaque = opaque;
    // The hash's pass has told an opaque bitmap already (the backgrounds): no second pass
    // over its megabytes before the first frame.
    if (opaque) {
        e.alpha = TexelAlpha{};
        e.alpha.opaque = true;
    } else {
        e.alpha = AlphaOf(t->rgba, t->width, t->height);
    }
    const bool small = t->width <= kAtlasLargest && t->height <= kAtlasLargest;
    if (small && !PlaceInAtlas(&e) && EvictFromAtlas()) {
        // EvictFromAtlas may have freed an entry before the one picked.
        freeEntry = -1;
        for (std::size_t i = 0; i < glTextures_.size() && freeEntry < 0; ++i)
            if (glTextures_[i].name == 0) freeEntry = static_cast<int>(i);
        PlaceInAtlas(&e);
    }
    if (small && e.x >= 0) {
        // The page copy is what reading texels back reads; small, and kept for that.
        e.texels = std::move(t->rgba);
        UploadToAtlas(e);
    } else if (!hasFrame_) {
        // The first frame waits for no bitmap it does not draw (the help panels, hidden
        // off to the side): each goes to GL when first drawn, the rest once it shows.
        glGenTextures(1, &e.name);
        e.waiting = std::move(t->rgba);
        texturesWaiting_ = true;
    } else {
        glGenTextures(1, &e.name);
        glBindTexture(GL_TEXTURE_2D, e.name);
        SetSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->rgba.data());
    }
    if (glGetError() != GL_NO_ERROR) {
        if (e.x < 0) glDeleteTextures(1, &e.name);
        if (e.x >= 0) freeSlots_.push_back(AtlasSlot{e.x - 1, e.y - 1, e.width + 2, e.height + 2});
        return false;
    }
    if (freeEntry >= 0)
        glTextures_[freeEntry] = std::move(e);
    else
        glTextures_.push_back(std::move(e));
    t->glEntry = freeEntry >= 0 ? freeEntry : static_cast<int>(glTextures_.size()) - 1;
    t->glName = glTextures_[t->glEntry].name;
    // GL keeps its own copy; a second one here would only double the game's texture memory.
    std::vector<std::uint8_t>().swap(t->rgba);
    return true;
}

bool GlDevice::SameTexels(const GlTexture& e, const std::vector<std::uint8_t>& rgba)
{
    if (e.x >= 0) return e.texels == rgba;
    if (!e.waiting.empty()) return e.waiting == rgba;
    std::vector<std::uint8_t> texels(rgba.size());
    glBindTexture(GL_TEXTURE_2D, e.name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels == rgba;
}

bool GlDevice::PlaceInAtlas(GlTexture* e)
{
    const int w = e->width + 2, h = e->height + 2;
    int x = -1, y = -1;
    for (std::size_t i = 0; i < freeSlots_.size() && x < 0; ++i) {
        if (freeSlots_[i].width != w || freeSlots_[i].height != h) continue;
        x = freeSlots_[i].x;
        y = freeSlots_[i].y;
        freeSlots_.erase(freeSlots_.begin() + static_cast<long>(i));
    }
    if (x < 0) {
        if (shelfX_ + w > kAtlasWidth) {
            shelfY_ += shelfHeight_;
            shelfX_ = shelfHeight_ = 0;
        }
        if (w > kAtlasWidth || shelfY_ + h > kAtlasHeight) return false;
        x = shelfX_;
        y = shelfY_;
        shelfX_ += w;
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    if (!atlas_) {
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        SetSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasWidth, kAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    e->name = atlas_;
    e->x = x + 1;
    e->y = y + 1;
    return true;
}

// The bitmap and its border: row and column 0 repeat the last, the row and column after
// the last repeat the first.
void GlDevice::UploadToAtlas(const GlTexture& e)
{
    const int w = e.width, h = e.height, bw = w + 2, bh = h + 2;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(bw) * bh * 4);
    for (int y = 0; y < bh; ++y) {
        const int from = (y + h - 1) % h;
        for (int x = 0; x < bw; ++x)
            std::memcpy(&block[(static_cast<std::size_t>(y) * bw + x) * 4],
                        &e.texels[(static_cast<std::size_t>(from) * w + (x + w - 1) % w) * 4], 4);
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, e.x - 1, e.y - 1, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
}

// Bitmaps in the page outlive their last texture: the game loads the same stones again
// with every flip, and writing into a page that frames in flight still read makes the
// software renderer wait for them. They go when the page is full.
bool GlDevice::EvictFromAtlas()
{
    bool evicted = false;
    for (GlTexture& e : glTextures_) {
        if (e.users > 0 || e.name == 0 || e.x < 0) continue;
        Forget(&e);
        evicted = true;
    }
    return evicted;
}

void GlDevice::Forget(GlTexture* e)
{
    if (!lost_ && e->x < 0) glDeleteTextures(1, &e->name);
    if (!lost_ && e->own) glDeleteTextures(1, &e->own);
    if (e->x >= 0) freeSlots_.push_back(AtlasSlot{e->x - 1, e->y - 1, e->width + 2, e->height + 2});
    *e = GlTexture{};
}

void GlDevice::UploadWaiting(GlTexture* e)
{
    if (lost_ || e->waiting.empty()) return;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindTexture(GL_TEXTURE_2D, e->name);
    SetSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e->width, e->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 e->waiting.data());
    appliedTexture_ = ~0ull;
    // Too late to fail the texture's creation; its draws show nothing, and the player learns why.
    if (glGetError() != GL_NO_ERROR)
        std::fprintf(stderr, "nelox: OpenGL could not take a %d x %d texture\n", e->width, e->height);
    std::vector<std::uint8_t>().swap(e->waiting);
}

void GlDevice::UploadWaitingTextures()
{
    if (!texturesWaiting_) return;
    texturesWaiting_ = false;
    for (GlTexture& e : glTextures_)
        if (e.name && !e.waiting.empty()) UploadWaiting(&e);
}

void GlDevice::ReleaseTexture(Texture* t)
{
    if (t->glEntry >= 0 && t->glEntry < static_cast<int>(glTextures_.size())) {
        GlTexture& e = glTextures_[t->glEntry];
        if (--e.users == 0 && e.x < 0) Forget(&e);
    }
    t->glName = 0;
    t->glEntry = -1;
    appliedTexture_ = ~0ull;
    if (texelsOf_ == t->serial) {
        texelsOf_ = 0;
        std::vector<std::uint8_t>().swap(texels_);
    }
}

void GlDevice::ReleaseTextures()
{
    for (GlTexture& e : glTextures_)
        if (e.own) glDeleteTextures(1, &e.own);
    if (atlas_) glDeleteTextures(1, &atlas_);
    atlas_ = 0;
    glTextures_.clear();
    freeSlots_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

// Blended by its source alpha, a draw whose every fragment is opaque writes what it writes
// unblended; so do draws recorded blended that way (whatever the plan made of them).
bool GlDevice::BlendsAlike(const FrameCommand& c) const
{
    const DrawState& s = c.state;
    if (s.alphaBlend) return s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_INVSRCALPHA;
    if ((s.fvf & D3DFVF_DIFFUSE) && !s.lighting) return false;  // the vertices' alpha may be below 1
    if (!s.texture || !(s.fvf & D3DFVF_TEX1)) return true;      // white or black, alpha 1
    const int entry = s.texture->glEntry;
    return entry >= 0 && entry < static_cast<int>(glTextures_.size()) && glTextures_[entry].opaque;
}

TexelAlpha GlDevice::AlphaFor(const Texture* t) const
{
    if (!t || t->glEntry < 0 || t->glEntry >= static_cast<int>(glTextures_.size())) return TexelAlpha{};
    return glTextures_[t->glEntry].alpha;
}

GLuint GlDevice::TextureFor(const PlacedCommand& c, bool* inAtlas)
{
    const Texture* t = c.state.texture;
    *inAtlas = false;
    if (t->glEntry < 0) return t->glName;
    GlTexture& e = glTextures_[t->glEntry];
    if (e.x < 0) {
        UploadWaiting(&e);
        return e.name;
    }
    // Coordinates beyond the border would read the neighbours in the page. And only an
    // upright rectangle with its texture along its edges samples the page exactly where it
    // samples the bitmap's own texture: a turned quad's coordinates, moved into the page by
    // the texture matrix, round to a neighbouring texel here and there (two pixels of a
    // turning stone, against the plain renderer).
    const float uSpare = 1.0f / e.width, vSpare = 1.0f / e.height;
    if (c.rect.filled && c.rect.mapped && c.uvLow[0] >= -uSpare && c.uvHigh[0] <= 1.0f + uSpare &&
        c.uvLow[1] >= -vSpare && c.uvHigh[1] <= 1.0f + vSpare) {
        *inAtlas = true;
        return e.name;
    }
    if (!e.own) {
        glGenTextures(1, &e.own);
        glBindTexture(GL_TEXTURE_2D, e.own);
        SetSampling();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     e.texels.data());
        appliedTexture_ = ~0ull;
    }
    return e.own;
}

bool GlDevice::ReadTexel(const Texture* t, int x, int y, std::uint8_t rgba[4])
{
    if (lost_ || !t->glName) return false;
    if (t->glEntry >= 0 && (glTextures_[t->glEntry].x >= 0 || !glTextures_[t->glEntry].waiting.empty())) {
        const GlTexture& e = glTextures_[t->glEntry];
        const std::vector<std::uint8_t>& texels = e.x >= 0 ? e.texels : e.waiting;
        std::memcpy(rgba, &texels[(static_cast<std::size_t>(y) * e.width + x) * 4], 4);
        return true;
    }
    if (texelsOf_ != t->serial) {
        texels_.resize(static_cast<std::size_t>(t->width) * t->height * 4);
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels_.data());
        appliedTexture_ = ~0ull;
        texelsOf_ = t->serial;
    }
    // Uploaded top row first, so it reads back the same way.
    std::memcpy(rgba, &texels_[(static_cast<std::size_t>(y) * t->width + x) * 4], 4);
    return true;
}

}  // namespace d3d9
