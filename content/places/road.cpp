/*
 * Turns ground polylines into flat coloured strips for roads and rivers, hands railway lines to
 * the engine's track builder, and assembles a bridge from boxes. Roads and rivers take one
 * sideways vector per point from `rights`, then `chunks` splits the line into index ranges and
 * `band` fills each range with quads. Every range becomes its own mesh object under the returned
 * root. Layers are kept apart only by small height steps, so the offsets in the different builders
 * depend on each other.
 */
#include "content/places/road.h"

#include "content/model_kit.h"
#include "content/places/landscape.h"
#include "engine/core/object.h"
#include "engine/render/mesh_builders.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

// A piece closes at the first point where its length reaches this, so one long segment can make it
// longer; segments are never cut.
constexpr float kChunk = 110.0f;

// Sleepers a little wider apart than on a real line: as many fewer triangles, the same look.
const eng::meshes::RailsOptions kRails = [] {
    eng::meshes::RailsOptions o;
    o.sleeperSpacing = 0.9f;
    return o;
}();

const Color kAsphalt = Color::rgb8(70, 72, 78);
const Color kShoulder = Color::rgb8(128, 122, 108);
const Color kWater = Color::rgb8(46, 78, 104);
const Color kBank = Color::rgb8(112, 100, 80);
const Color kSteel = Color::rgb8(92, 98, 108);
const Color kStone = Color::rgb8(150, 146, 138);
const Color kPaint = Color::rgb8(236, 234, 224);
const Color kCentre = Color::rgb8(240, 196, 40);

// The unit right vector at each point, mitred between its two segments.
std::vector<vec3> rights(const Polyline& p) {
    std::vector<vec3> r(p.size(), vec3(1, 0, 0));
    auto segRight = [&](size_t i) {
        vec3 d = p[i + 1] - p[i];
        d.y = 0;
        const float l = glm::length(d);
        return l > 1e-5f ? vec3(d.z, 0, -d.x) / l : vec3(1, 0, 0);
    };
    for (size_t i = 0; i < p.size(); ++i) {
        // A single point has no segment to measure, and `segRight(0)` would read past the end.
        if (p.size() < 2) break;
        if (i == 0) r[i] = segRight(0);
        else if (i + 1 == p.size()) r[i] = segRight(i - 1);
        else {
            const vec3 a = segRight(i - 1), b = segRight(i);
            vec3 m = a + b;
            const float l = glm::length(m);
            // On a full reversal the two rights cancel out, so the incoming one is used instead of
            // dividing by zero.
            m = l > 1e-4f ? m / l : a;
            // The floor of 0.35 caps the stretch at about 2.86 times the offset.
            r[i] = m / std::max(0.35f, glm::dot(m, a)); // mitre, limited on hairpins
        }
    }
    return r;
}

// A band between offsets `a` and `b` (right of the centre is positive) at height `y`.
void band(eng::Mesh& m, const Polyline& p, const std::vector<vec3>& r, size_t from, size_t to, float a, float b,
          float y, Color col) {
    // `to` is the index of the last point, not one past it. Since `r` covers the whole line,
    // neighbouring pieces share the same edge at their common point and leave no gap.
    for (size_t i = from; i < to; ++i) {
        const vec3 up(0, y, 0);
        model::quad(m, p[i] + r[i] * a + up, p[i + 1] + r[i + 1] * a + up, p[i + 1] + r[i + 1] * b + up,
                    p[i] + r[i] * b + up, vec3(0, 1, 0), col);
    }
}

// Splits a polyline into runs of about kChunk length that share their end points.
std::vector<std::pair<size_t, size_t>> chunks(const Polyline& p) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = 0;
    float run = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        run += glm::distance(p[i], p[i + 1]);
        // The last segment closes a run however short it is. Five segments of 50 give {0, 3} and
        // {3, 5}.
        if (run >= kChunk || i + 2 == p.size()) {
            out.push_back({start, i + 1});
            start = i + 1;
            run = 0;
        }
    }
    return out;
}

} // namespace

eng::Object* buildRoad(eng::Object* parent, const Polyline& c, float width) {
    eng::Object* root = eng::createObject("Road", parent);
    if (c.size() < 2) return root;
    const auto r = rights(c);
    const float h = width * 0.5f;
    // Kept outside the piece loop so the dash rhythm runs on across pieces.
    float dashCarry = 0.0f; // distance along the line where the next dash starts
    for (auto [from, to] : chunks(c)) {
        model::Shape s("Road");
        // The gravel edge lies close under the asphalt: low over the ground it flickered with it.
        band(*s.mesh, c, r, from, to, -h - 0.7f, h + 0.7f, kRoadSurface * 0.75f, kShoulder);
        band(*s.mesh, c, r, from, to, -h, h, kRoadSurface, kAsphalt);
        for (float side : {-1.0f, 1.0f})
            band(*s.mesh, c, r, from, to, side * (h - 0.45f), side * (h - 0.25f), kRoadSurface + 0.005f, kPaint);
        // Dashes of 3 units every 9 along the centre.
        for (size_t i = from; i < to; ++i) {
            vec3 d = c[i + 1] - c[i];
            d.y = 0;
            const float len = glm::length(d);
            if (len < 1e-4f) continue;
            d /= len;
            const vec3 right(d.z, 0, -d.x);
            while (dashCarry < len) {
                const float e = std::min(len, dashCarry + 3.0f);
                const vec3 p0 = c[i] + d * dashCarry + vec3(0, kRoadSurface + 0.005f, 0), p1 = c[i] + d * e + vec3(0, kRoadSurface + 0.005f, 0);
                model::quad(*s.mesh, p0 - right * 0.1f, p1 - right * 0.1f, p1 + right * 0.1f, p0 + right * 0.1f,
                            vec3(0, 1, 0), kCentre);
                dashCarry += 9.0f;
            }
            // Makes the carry relative to the next segment: after a segment of 20, dashes start at
            // 0, 9 and 18, and 27 - 20 leaves 7.
            dashCarry -= len;
        }
        model::meshObject("RoadPiece", s.mesh, root, model::hiddenInFog());
    }
    return root;
}

eng::Object* buildRiver(eng::Object* parent, const Polyline& c, float width) {
    eng::Object* root = eng::createObject("River", parent);
    if (c.size() < 2) return root;
    auto* flat = root->addComponent<FlatStrip>();
    flat->line = c;
    // Reaches 11 units past the outer edge of the banks, which are 3 wide.
    flat->halfWidth = width * 0.5f + 14.0f;
    const auto r = rights(c);
    const float h = width * 0.5f;
    for (auto [from, to] : chunks(c)) {
        model::Shape s("River");
        band(*s.mesh, c, r, from, to, -h - 3.0f, h + 3.0f, 0.01f, kBank);
        band(*s.mesh, c, r, from, to, -h, h, 0.02f, kWater);
        model::meshObject("RiverPiece", s.mesh, root, model::hiddenInFog());
    }
    return root;
}

eng::Object* buildBridge(eng::Object* parent, float length, float width) {
    eng::Object* root = eng::createObject("Bridge", parent);
    model::Shape s("Bridge");
    const float hx = width * 0.5f, hz = length * 0.5f;
    // The top at 0.034 lies above a river's water at 0.02 and below `kRoadSurface` at 0.04;
    // changing any of these can make the layers flicker or hide one another.
    s.box({0, 0.017f, 0}, {width, 0.034f, length}, Color::rgb8(96, 94, 90)); // just under what crosses
    for (float side : {-1.0f, 1.0f}) {
        s.box({side * (hx + 0.35f), 0.45f, 0}, {0.5f, 1.1f, length}, kSteel); // girder
        s.box({side * (hx + 0.35f), 1.35f, 0}, {0.12f, 0.1f, length}, kSteel); // hand rail
        // The extra 0.01 keeps rounding from dropping the last post; a length of 10 gives five.
        for (float z = -hz; z <= hz + 0.01f; z += 2.5f) s.box({side * (hx + 0.35f), 1.1f, z}, {0.1f, 0.6f, 0.1f}, kSteel);
        for (float end : {-1.0f, 1.0f}) s.box({side * (hx + 0.6f), 0.6f, end * (hz + 1.0f)}, {1.4f, 1.2f, 2.4f}, kStone);
    }
    model::meshObject("BridgeMesh", s.mesh, root);
    return root;
}

eng::Object* buildRails(eng::Object* parent, const Polyline& line) {
    eng::Object* root = eng::createObject("Rails", parent);
    if (line.size() < 2) return root;
    for (auto [from, to] : chunks(line)) {
        // The `+ 1` includes the point at `to`, where the next piece begins, so the track has no
        // missing segment.
        Polyline part(line.begin() + long(from), line.begin() + long(to) + 1);
        model::meshObject("RailPiece", eng::meshes::rails(part, kRails), root, model::hiddenInFog());
    }
    return root;
}

} // namespace content::places
