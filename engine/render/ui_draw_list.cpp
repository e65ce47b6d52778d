#include "engine/render/ui_draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/common.hpp>

namespace eng {
namespace {

constexpr float kEdge = 1e-3f;   // a pixel centre this close to an edge may fall on either side
constexpr float kWeight = 1e-3f; // a texel weighted less than this changes no pixel

// One axis of a textured rectangle: screen pixels p0..p1, texture coordinate t0..t1 over them.
struct Axis {
    float p0, p1, t0, t1;
    int size;    // texels
    bool linear; // filtering

    float coordAt(float p) const { return t0 + (p - p0) * (t1 - t0) / (p1 - p0); }
    // Where the sample at pixel position p falls in texels; linearly filtered, less half a texel,
    // so that it reads the texel at its floor and the one after.
    float sampleAt(float p) const { return coordAt(p) * float(size) - (linear ? 0.5f : 0.0f); }
    // The texels read by samples from a to b.
    void texels(float a, float b, int& lo, int& hi) const {
        if (linear) {
            lo = int(std::floor(a + kWeight));
            hi = int(std::ceil(b - kWeight));
        } else {
            lo = int(std::floor(a - kWeight));
            hi = int(std::floor(b + kWeight));
        }
    }
    // The texels read at the centres of the pixels in [p0, p1), clamped to the texture when it
    // clamps; false when there are none or they wrap around.
    bool reach(bool clamps, int& lo, int& hi) const {
        if (!(p1 > p0)) return false;
        const float c0 = std::ceil(p0 - 0.5f - kEdge) + 0.5f, c1 = std::ceil(p1 - 0.5f + kEdge) - 0.5f;
        if (c1 < c0) return false;
        float a = sampleAt(c0), b = sampleAt(c1);
        if (a > b) std::swap(a, b);
        if (!(a > -1e6f && b < 1e6f)) return false;
        texels(a, b, lo, hi);
        if (lo >= 0 && hi < size) return true;
        if (!clamps) return false;
        lo = std::clamp(lo, 0, size - 1);
        hi = std::clamp(hi, 0, size - 1);
        return true;
    }
    // The whole pixels [s0, s1) whose samples read only texels a..b.
    bool within(int a, int b, float& s0, float& s1) const {
        // The samples that stay inside, as texel positions, then as pixel positions.
        float qa = linear ? a - kWeight : a + kWeight, qb = linear ? b + kWeight : b + 1 - kWeight;
        const float slope = sampleAt(p1) - sampleAt(p0);
        if (slope == 0) return false;
        float ca = p0 + (qa - sampleAt(p0)) / slope * (p1 - p0), cb = p0 + (qb - sampleAt(p0)) / slope * (p1 - p0);
        if (ca > cb) std::swap(ca, cb);
        s0 = std::max(p0, std::ceil(ca - 0.5f + kEdge));
        s1 = std::min(p1, std::floor(cb - 0.5f - kEdge) + 1);
        return s1 > s0;
    }
};

struct Piece {
    UiRect rect;
    bool solid, blend;
};

// How the pixels of `r` can be drawn: whole, or (the stretched edge of a frame, whose ends read the
// corners' texels) split along one axis around a middle drawn from the colour alone.
int classify(const Texture& tex, const UiRect& r, bool opaqueColor, Piece* out) {
    const bool linear = tex.filter == TextureFilter::Linear, clamps = tex.wrap == TextureWrap::Clamp;
    const Axis x{r.min.x, r.max.x, r.uv.x, r.uv.z, tex.width(), linear};
    const Axis y{r.min.y, r.max.y, r.uv.y, r.uv.w, tex.height(), linear};
    if (tex.width() <= 0 || tex.height() <= 0) {
        out[0] = {r, false, true};
        return 1;
    }
    // Where the texels read cannot be told (they wrap round, or a minified mipmapped texture reads
    // its smaller levels too, whose texels mix the image's), the whole image stands for them.
    int x0 = 0, x1 = tex.width() - 1, y0 = 0, y1 = tex.height() - 1;
    bool exact = x.reach(clamps, x0, x1) && y.reach(clamps, y0, y1);
    if (exact && linear && tex.mipmaps) {
        const float perPixel = std::max(std::abs(x.sampleAt(x.p1) - x.sampleAt(x.p0)) / (x.p1 - x.p0),
                                        std::abs(y.sampleAt(y.p1) - y.sampleAt(y.p0)) / (y.p1 - y.p0));
        exact = perPixel <= 0.75f;
    }
    if (!exact) x0 = 0, x1 = tex.width() - 1, y0 = 0, y1 = tex.height() - 1;
    const TexelArea all = tex.texels(x0, y0, x1, y1);
    out[0] = {r, false, true};
    if (all.opaque) {
        out[0] = {r, all.white, !opaqueColor};
        return 1;
    }
    if (!exact) return 1;
    for (const bool alongX : {true, false}) {
        const Axis& a = alongX ? x : y;
        const int o0 = alongX ? y0 : x0, o1 = alongX ? y1 : x1;
        auto white = [&](int lo, int hi) {
            return (alongX ? tex.texels(lo, o0, hi, o1) : tex.texels(o0, lo, o1, hi)).white;
        };
        // The corners' texels reach a slice or two in from its ends.
        int lo = alongX ? x0 : y0, hi = alongX ? x1 : y1;
        for (int n = 0; n < 4 && lo <= hi && !white(lo, lo); ++n) ++lo;
        for (int n = 0; n < 4 && hi >= lo && !white(hi, hi); ++n) --hi;
        float s0, s1;
        if (lo > hi || !white(lo, hi) || !a.within(lo, hi, s0, s1)) continue;
        auto part = [&](float from, float to) {
            UiRect p = r;
            const int i = alongX ? 0 : 1;
            p.min[i] = from;
            p.max[i] = to;
            p.uv[i] = a.coordAt(from);
            p.uv[i + 2] = a.coordAt(to);
            return p;
        };
        int n = 0;
        out[n++] = {part(s0, s1), true, !opaqueColor};
        if (s0 > a.p0) out[n++] = {part(a.p0, s0), false, true};
        if (s1 < a.p1) out[n++] = {part(s1, a.p1), false, true};
        return n;
    }
    return 1;
}

} // namespace

namespace {
constexpr uint32_t kNoQuad = ~0u;
// How many commands back a quad looks for one that draws the way it does.
constexpr size_t kLookBack = 32;

// Whether two quads' bounds share an area. Bounds that only touch share no pixel: a pixel centre
// on the common edge is filled by one side only.
bool overlap(glm::vec2 amin, glm::vec2 amax, glm::vec2 bmin, glm::vec2 bmax) {
    return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
}
} // namespace

bool UiDrawList::overlapsBatch(const Batch& b, glm::vec2 mn, glm::vec2 mx) const {
    if (!overlap(b.min, b.max, mn, mx)) return false;
    for (uint32_t q = b.first; q != kNoQuad; q = next_[q]) {
        const UiVertex* v = &submitted_[size_t(q) * 4];
        glm::vec2 qmin = v[0].pos, qmax = v[0].pos;
        for (int i = 1; i < 4; ++i) qmin = glm::min(qmin, v[i].pos), qmax = glm::max(qmax, v[i].pos);
        if (overlap(qmin, qmax, mn, mx)) return true;
    }
    return false;
}

void UiDrawList::push(const std::shared_ptr<Texture>& texture, bool blend, const glm::vec2 (&c)[4],
                      const glm::vec2 (&uv)[4], uint32_t color) {
    glm::vec2 mn = c[0], mx = c[0];
    for (int i = 1; i < 4; ++i) mn = glm::min(mn, c[i]), mx = glm::max(mx, c[i]);
    // The last batch that draws alike, unless a batch after it overlaps the quad.
    Batch* join = nullptr;
    for (size_t k = batches_.size(); k > 0 && batches_.size() - k < kLookBack; --k) {
        Batch& b = batches_[k - 1];
        if (b.texture == texture && b.blend == blend) {
            join = &b;
            break;
        }
        if (overlapsBatch(b, mn, mx)) break;
    }
    const auto quad = static_cast<uint32_t>(quadCount());
    for (int i = 0; i < 4; ++i) submitted_.push_back({c[i], uv[i], color});
    next_.push_back(kNoQuad);
    if (join) {
        next_[join->last] = quad;
        join->last = quad;
        ++join->count;
        join->min = glm::min(join->min, mn);
        join->max = glm::max(join->max, mx);
    } else {
        batches_.push_back({texture, blend, quad, quad, 1, mn, mx});
    }
    ordered_ = false;
}

void UiDrawList::order() const {
    if (ordered_) return;
    vertices_.clear();
    commands_.clear();
    for (const Batch& b : batches_) {
        commands_.push_back({b.texture, static_cast<uint32_t>(vertices_.size() / 4), b.count, b.blend});
        for (uint32_t q = b.first; q != kNoQuad; q = next_[q])
            vertices_.insert(vertices_.end(), submitted_.begin() + ptrdiff_t(q) * 4, submitted_.begin() + ptrdiff_t(q) * 4 + 4);
    }
    ordered_ = true;
}

void UiDrawList::pushRect(const std::shared_ptr<Texture>& texture, bool blend, const UiRect& r, uint32_t color) {
    const glm::vec2 corners[4] = {{r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.max.x, r.max.y}, {r.max.x, r.min.y}};
    const glm::vec2 uvs[4] = {{r.uv.x, r.uv.y}, {r.uv.x, r.uv.w}, {r.uv.z, r.uv.w}, {r.uv.z, r.uv.y}};
    push(texture, blend, corners, uvs, color);
}

void UiDrawList::addQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 (&c)[4], const glm::vec2 (&uv)[4],
                         Color color) {
    if (color.a <= 0.0f) return;
    push(texture ? texture : Texture::white(), true, c, uv, color.packed());
}

void UiDrawList::addRect(const std::shared_ptr<Texture>& texture, glm::vec2 mn, glm::vec2 mx, glm::vec4 uv,
                         Color color) {
    const UiRect r{mn, mx, uv};
    addRects(texture, {&r, 1}, color);
}

void UiDrawList::addRects(const std::shared_ptr<Texture>& texture, std::span<const UiRect> rects, Color color) {
    if (color.a <= 0.0f) return;
    const std::shared_ptr<Texture>& tex = texture ? texture : Texture::white();
    static const std::shared_ptr<Texture> none;
    const uint32_t packed = color.packed();
    constexpr size_t kChunk = 9; // a nine-slice frame at a time, three pieces at most each
    std::array<Piece, kChunk * 3> pieces;
    for (size_t from = 0; from < rects.size(); from += kChunk) {
        int n = 0;
        for (size_t i = from; i < std::min(rects.size(), from + kChunk); ++i)
            n += classify(*tex, rects[i], (packed >> 24) == 255, &pieces[n]);
        // The pieces drawn the way the last command draws first, then the others by kind.
        bool lastSolid = !batches_.empty() && !batches_.back().texture, lastBlend = batches_.empty() || batches_.back().blend;
        const std::pair<bool, bool> order[] = {{lastSolid, lastBlend}, {true, false}, {true, true}, {false, false}, {false, true}};
        for (size_t k = 0; k < std::size(order); ++k) {
            if (k > 0 && order[k] == order[0]) continue;
            for (int i = 0; i < n; ++i)
                if (pieces[i].solid == order[k].first && pieces[i].blend == order[k].second)
                    pushRect(pieces[i].solid ? none : tex, pieces[i].blend, pieces[i].rect, packed);
        }
    }
}

void UiDrawList::addGlyph(const std::shared_ptr<Texture>& atlas, glm::vec2 mn, glm::vec2 mx, glm::vec4 uv,
                          Color color) {
    if (color.a <= 0.0f) return;
    pushRect(atlas ? atlas : Texture::white(), true, {mn, mx, uv}, color.packed());
}

} // namespace eng
