#include "content/places/terrain.h"

#include "content/model_kit.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_builders.h"

#include <glm/gtc/matrix_transform.hpp>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

constexpr int kChunkCells = 16;

uint32_t hash(int x, int z, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int z, int seed) { return float(hash(x, z, seed) & 0xFFFF) / 65535.0f; }

// Smooth value noise in 0..1.
float noise(float x, float z, int seed) {
    const int xi = int(std::floor(x)), zi = int(std::floor(z));
    float fx = x - float(xi), fz = z - float(zi);
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    const float a = lattice(xi, zi, seed), b = lattice(xi + 1, zi, seed), c = lattice(xi, zi + 1, seed),
                d = lattice(xi + 1, zi + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

float fbm(float x, float z, int seed) {
    return 0.55f * noise(x / 190.0f, z / 190.0f, seed) + 0.3f * noise(x / 80.0f, z / 80.0f, seed + 7) +
           0.15f * noise(x / 30.0f, z / 30.0f, seed + 13);
}

// The distance to the nearest flat corridor where it is under `within`, else some value at or
// over it: only near distances change the ground, and measuring every segment of every road from
// every point of the height field was most of a level's build.
float flatDistance(const TerrainShape& s, float x, float z, float within) {
    float d = 1e30f;
    for (const auto& f : s.flats)
        d = std::min(d, distanceXZ(f.line, {x, 0, z}, std::min(within, d) + f.halfWidth) - f.halfWidth);
    return d;
}

Color mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

Color shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

struct Dice {
    uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return float((s >> 8) & 0xFFFF) / 65535.0f;
    }
};

// A tree and its far form, which in full fog only has to keep the outline: fewer sides.
void conifer(model::Shape& s, model::Shape& far, vec3 at, float h, Color leaf, bool snow) {
    s.cylY(at + vec3(0, h * 0.12f, 0), h * 0.05f, h * 0.24f, Color::rgb8(96, 70, 48), 5);
    far.cylY(at + vec3(0, h * 0.12f, 0), h * 0.05f, h * 0.24f, leaf, 3);
    const Color snowy = Color::rgb8(236, 240, 244);
    for (int i = 0; i < 3; ++i) {
        const float y = h * (0.18f + 0.24f * float(i)), r = h * (0.32f - 0.08f * float(i));
        // Under snow every tier is dusted white and the top is white through.
        const Color tier = !snow ? leaf : i == 2 ? snowy : mix(leaf, snowy, 0.55f);
        s.frustumY(at + vec3(0, y, 0), r, 0.0f, h * 0.42f, tier, 7);
        far.frustumY(at + vec3(0, y, 0), r, 0.0f, h * 0.42f, leaf, 5);
    }
}

void broadleaf(model::Shape& s, model::Shape& far, vec3 at, float h, Color leaf) {
    s.cylY(at + vec3(0, h * 0.25f, 0), h * 0.06f, h * 0.5f, Color::rgb8(104, 76, 50), 5);
    far.cylY(at + vec3(0, h * 0.25f, 0), h * 0.06f, h * 0.5f, leaf, 3);
    s.append(eng::meshes::sphere(h * 0.32f, 7, 5, leaf), glm::translate(glm::mat4(1.0f), at + vec3(0, h * 0.68f, 0)));
    far.append(eng::meshes::sphere(h * 0.32f, 6, 4, leaf), glm::translate(glm::mat4(1.0f), at + vec3(0, h * 0.68f, 0)));
}

} // namespace

float terrainHeight(const TerrainShape& s, float x, float z) {
    const float d = flatDistance(s, x, z, s.rise); // from `rise` on, the ground is all hill
    float t = std::clamp(d / s.rise, 0.0f, 1.0f);
    t = t * t * (3 - 2 * t);
    // A rim of higher hills at the edge of the world hides where it ends.
    const float edge = std::max(std::fabs(x), std::fabs(z));
    const float rim = std::clamp((edge - (s.halfSize - 160.0f)) / 160.0f, 0.0f, 1.0f);
    return s.hillHeight * (t * (0.2f + 0.8f * fbm(x, z, s.seed)) + rim * 1.2f);
}

eng::Object* buildTerrain(eng::Object* parent, const TerrainShape& shape) {
    eng::Object* root = eng::createObject("Terrain", parent);
    // Flat ground for every wheel: one box whose top is y = 0.
    eng::Object* ground = eng::createObject("Ground", root);
    ground->transform.setLocalPosition({0, -1.0f, 0});
    ground->addComponent<eng::BoxCollider>(vec3(shape.halfSize * 2.0f, 2.0f, shape.halfSize * 2.0f));

    const int cells = std::max(1, int(std::ceil(shape.halfSize * 2.0f / shape.cell)));
    const int n = cells + 1;
    std::vector<float> h(size_t(n) * size_t(n));
    auto at = [&](int i, int k) { return vec3(-shape.halfSize + float(i) * shape.cell, h[size_t(k) * size_t(n) + size_t(i)], -shape.halfSize + float(k) * shape.cell); };
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            h[size_t(k) * size_t(n) + size_t(i)] =
                terrainHeight(shape, -shape.halfSize + float(i) * shape.cell, -shape.halfSize + float(k) * shape.cell);

    const Color snow = Color::rgb8(236, 240, 246);
    for (int ck = 0; ck < cells; ck += kChunkCells)
        for (int ci = 0; ci < cells; ci += kChunkCells) {
            model::Shape s("TerrainPiece"), far("TerrainPieceFar");
            float top = 0.0f;
            auto physics = std::make_shared<eng::physics::MeshData>();
            const int ke = std::min(cells, ck + kChunkCells), ie = std::min(cells, ci + kChunkCells);
            // Flat ground needs few triangles: one quad per four cells each way.
            float chunkTop = 0.0f;
            for (int k = ck; k <= ke; ++k)
                for (int i = ci; i <= ie; ++i) chunkTop = std::max(chunkTop, at(i, k).y);
            const bool flat = chunkTop < 0.05f;
            const int step = flat ? 4 : 1;
            for (int k = ck; k < ke; k += step)
                for (int i = ci; i < ie; i += step) {
                    const int i1 = std::min(i + step, ie), k1 = std::min(k + step, ke);
                    const vec3 a = at(i, k), b = at(i1, k), c = at(i1, k1), d = at(i, k1);
                    for (const auto& t : {std::array<vec3, 3>{a, d, c}, std::array<vec3, 3>{a, c, b}}) {
                        const vec3 nrm = glm::normalize(glm::cross(t[1] - t[0], t[2] - t[0]));
                        const float y = (t[0].y + t[1].y + t[2].y) / 3.0f;
                        top = std::max({top, t[0].y, t[1].y, t[2].y});
                        const float jitter = 0.94f + 0.08f * float(hash(i, k, shape.seed + int(t[0].x > t[1].x)) & 255) / 255.0f;
                        Color col = mix(shape.grass, shape.hill, y / std::max(1.0f, shape.hillHeight * 0.6f));
                        if (std::fabs(nrm.y) < 0.78f) col = mix(col, shape.rock, 0.8f);
                        if (shape.snowCaps && y > shape.hillHeight * 0.55f) col = mix(col, snow, (y - shape.hillHeight * 0.55f) / 6.0f);
                        model::tri(*s.mesh, t[0], t[1], t[2], vec3(0, 1, 0), shade(col, jitter));
                        if (y > 0.05f)
                            for (const vec3& p : t) {
                                physics->indices.push_back(uint32_t(physics->vertices.size()));
                                physics->vertices.push_back(p);
                            }
                    }
                }
            // In full fog only the skyline of the hills shows: every other height is enough for it,
            // and flat ground is one quad.
            const int farStep = flat ? kChunkCells : 2;
            for (int k = ck; k < ke; k += farStep)
                for (int i = ci; i < ie; i += farStep) {
                    const int i1 = std::min(i + farStep, ie), k1 = std::min(k + farStep, ke);
                    const vec3 a = at(i, k), b = at(i1, k), c = at(i1, k1), d = at(i, k1);
                    model::tri(*far.mesh, a, d, c, vec3(0, 1, 0), shape.hill);
                    model::tri(*far.mesh, a, c, b, vec3(0, 1, 0), shape.hill);
                }
            eng::Object* piece = model::meshObject("TerrainPiece", s.mesh, root, far.mesh);
            // Hills stop vehicles; flat pieces leave that to the ground box.
            if (top > 0.5f && !physics->indices.empty()) {
                auto* mc = piece->addComponent<eng::MeshCollider>();
                mc->mesh = physics;
            }
        }

    // Trees, gathered per piece of ground so they cull with it.
    Dice dice{uint32_t(shape.seed) * 977u + 3u};
    std::map<std::pair<int, int>, std::pair<model::Shape, model::Shape>> forests; // near and far
    const Color leaves[] = {Color::rgb8(52, 102, 54), Color::rgb8(70, 120, 50), Color::rgb8(40, 84, 50)};
    for (int t = 0, tries = 0; t < shape.trees && tries < shape.trees * 8; ++tries) {
        const float x = (dice.next() * 2 - 1) * (shape.halfSize - 20.0f), z = (dice.next() * 2 - 1) * (shape.halfSize - 20.0f);
        const float clear = flatDistance(shape, x, z, 60.0f); // woods thin out up to 60 from a road
        if (clear < 8.0f) continue;
        const float y = terrainHeight(shape, x, z);
        if (y > shape.hillHeight * 0.9f) continue;
        // Thicker woods in the valleys, a few lone trees near the roads.
        if (dice.next() > 0.35f + 0.65f * std::clamp(clear / 60.0f, 0.0f, 1.0f)) continue;
        const float size = 6.0f + dice.next() * 6.0f;
        const auto key = std::make_pair(int(std::floor((x + shape.halfSize) / (shape.cell * kChunkCells))),
                                        int(std::floor((z + shape.halfSize) / (shape.cell * kChunkCells))));
        auto [it, fresh] = forests.try_emplace(key, model::Shape("Trees"), model::Shape("TreesFar"));
        const Color leaf = leaves[size_t(dice.next() * 2.99f)];
        auto& [near, far] = it->second;
        // Winter woods are evergreen.
        if (shape.snowCaps || dice.next() < 0.6f) conifer(near, far, {x, y - 0.2f, z}, size, leaf, shape.snowCaps);
        else broadleaf(near, far, {x, y - 0.2f, z}, size, leaf);
        ++t;
    }
    for (auto& [key, trees] : forests) model::meshObject("Trees", trees.first.mesh, root, trees.second.mesh);
    return root;
}

} // namespace content::places
