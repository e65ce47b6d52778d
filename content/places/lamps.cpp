/*
 * Marks lamps and turns the marks into light made purely of unlit meshes. While a piece is being
 * built, a child object records each lamp head, its drop to the surface and its radius. A later
 * pass collects those markers, adds a glowing box to each and gathers the ground pools into one
 * world-space mesh per parent, so it must run once the pieces stand where they belong. Vehicle
 * beams reuse the same fading disc and materials, and painted lamp faces are copied into glowing
 * meshes.
 */
#include "content/places/lamps.h"

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <map>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

const Color kPole = Color::rgb8(70, 74, 80);
const Color kHeadByDay = Color::rgb8(236, 232, 214);
constexpr int kPoolSides = 14;

std::shared_ptr<eng::Material> glowMaterial() {
    // Unlit: a lamp is as bright at night as by day, whatever lights the rest.
    static const auto m = eng::Material::create("LampGlow", Color::rgb8(255, 238, 196), eng::ShaderKind::Unlit);
    return m;
}

std::shared_ptr<eng::Material> poolMaterial() {
    static const auto m = [] {
        auto p = eng::Material::create("LampPool", Color::white(), eng::ShaderKind::Unlit);
        // The pools fade through vertex alpha, which shows only when the material blends.
        p->transparent = true;
        return p;
    }();
    return m;
}

std::shared_ptr<eng::Mesh> headMesh() {
    static const auto m = eng::meshes::box({0.9f, 0.22f, 0.45f});
    return m;
}

// A disc whose light fades from `centre` to nothing at its rim, lying at `at`.
void pool(eng::Mesh& m, vec3 at, float rx, float rz, glm::mat3 axes, Color centre) {
    Color rim = centre;
    rim.a = 0.0f;
    // The mesh may already hold other pools, so the fan counts from this vertex's index. Each pool
    // adds 15 vertices: the centre, then 14 rim points in a row.
    const uint32_t c = m.addVertex(at, {0, 1, 0}, {0.5f, 0.5f}, centre);
    for (int i = 0; i < kPoolSides; ++i) {
        const float a = float(i) * 6.2831853f / kPoolSides;
        m.addVertex(at + axes * vec3(std::sin(a) * rx, 0, std::cos(a) * rz), {0, 1, 0}, {0, 0}, rim);
    }
    for (int i = 0; i < kPoolSides; ++i) {
        // Clockwise seen from above, the engine's front.
        m.indices.push_back(c);
        m.indices.push_back(c + 1 + uint32_t(i));
        // The modulo closes the ring: for the last side, i = 13, it joins c + 14 back to c + 1.
        m.indices.push_back(c + 1 + uint32_t((i + 1) % kPoolSides));
    }
}

} // namespace

Color lampLightColor() { return Color(1.0f, 0.84f, 0.58f, 0.5f); }

eng::Object* lampAt(eng::Object* root, vec3 head, float drop, float radius) {
    eng::Object* o = eng::createObject("Lamp", root);
    o->transform.setLocalPosition(head);
    auto* l = o->addComponent<Lamp>();
    l->drop = drop;
    l->radius = radius;
    return o;
}

void streetLamp(model::Shape& s, eng::Object* root, vec3 foot, float armYawDegrees, float height) {
    const float yaw = glm::radians(armYawDegrees);
    const vec3 out(std::sin(yaw), 0, std::cos(yaw));
    s.cylY(foot + vec3(0, height * 0.5f, 0), 0.1f, height, kPole, 6);
    s.boxYaw(foot + vec3(0, height, 0) + out * 0.8f, {0.08f, 0.08f, 1.6f}, armYawDegrees, kPole);
    const vec3 head = foot + vec3(0, height - 0.15f, 0) + out * 1.5f;
    s.boxYaw(head, {0.45f, 0.22f, 0.9f}, armYawDegrees, kHeadByDay);
    // With a height of 6.3 the marker sits 6.13 above the foot and its drop is 6.15, so the pool,
    // raised by 0.06, ends up 0.04 above the foot.
    lampAt(root, head - vec3(0, 0.02f, 0), height - 0.15f, 7.5f);
}

// Call it once per root: each call adds new glows and pools without looking for earlier ones.
void lightLamps(eng::Object* root) {
    if (!root) return;
    std::map<eng::Object*, std::shared_ptr<eng::Mesh>> pools; // one per piece
    for (Lamp* l : root->getComponentsInChildren<Lamp>()) {
        eng::Object* lamp = l->object();
        eng::createMeshObject("LampGlow", headMesh(), glowMaterial(), lamp)->transform.setLocalPosition({0, -0.03f, 0});
        eng::Object* piece = lamp->parent() ? lamp->parent() : root;
        auto& mesh = pools[piece];
        if (!mesh) mesh = std::make_shared<eng::Mesh>("LampPools");
        const vec3 head = lamp->transform.position();
        // Laid in world space just over the lit surface, so the pools need no parent's turn.
        pool(*mesh, head - vec3(0, l->drop - 0.06f, 0), l->radius, l->radius, glm::mat3(1.0f), lampLightColor());
    }
    for (auto& [piece, mesh] : pools) {
        mesh->markChanged();
        eng::Object* o = eng::createMeshObject("LampPools", mesh, poolMaterial(), piece);
        // The vertices are already world coordinates, so the object has to sit unrotated at the
        // world origin; keeping the parent's offset would shift the pools twice.
        o->transform.setPosition({0, 0, 0});
        o->transform.setRotation(glm::quat(1, 0, 0, 0));
        o->transform.setLocalScale({1, 1, 1});
    }
}

bool glowFacesOf(eng::Object* model, Color lampColour) {
    if (!model) return false;
    const uint32_t want = lampColour.packed();
    bool any = false;
    for (eng::MeshRenderer* r : model->getComponentsInChildren<eng::MeshRenderer>(true)) {
        const eng::Mesh* m = r->mesh.get();
        // Colours and normals are read by vertex index below, so a mesh without one of each per
        // vertex is passed over.
        if (!m || m->colors.size() != m->positions.size() || m->normals.size() != m->positions.size()) continue;
        auto glow = std::make_shared<eng::Mesh>("LampFaces");
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
            // All three corners must match the packed colour exactly; a face in a near shade stays
            // as it was.
            if (m->colors[a] != want || m->colors[b] != want || m->colors[c] != want) continue;
            // A hair in front of the painted face, so it wins the depth test.
            const uint32_t base = uint32_t(glow->positions.size());
            for (uint32_t v : {a, b, c}) glow->addVertex(m->positions[v] + m->normals[v] * 0.01f, m->normals[v], {0, 0});
            for (uint32_t k = 0; k < 3; ++k) glow->indices.push_back(base + k);
        }
        if (glow->indices.empty()) continue;
        glow->markChanged();
        eng::createMeshObject("LampFaces", glow, glowMaterial(), r->object());
        any = true;
    }
    return any;
}

// The beam starts level with the lamps: with lamp.z = 3 and length 22 its centre is at z = 14 and
// its half-length is 11, so it covers 3 to 25. It is laid even when the lamp boxes are left out.
void headlights(eng::Object* vehicle, vec3 lamp, float groundY, bool lampBoxes, float length) {
    eng::Object* o = eng::createObject("Headlights", vehicle);
    for (float side : {-1.0f, 1.0f}) {
        if (!lampBoxes) break;
        eng::Object* g = eng::createMeshObject("Headlight", eng::meshes::box({0.34f, 0.2f, 0.06f}), glowMaterial(), o);
        g->transform.setLocalPosition({lamp.x * side, lamp.y, lamp.z + 0.03f});
    }
    auto beam = std::make_shared<eng::Mesh>("HeadlightBeam");
    Color c = lampLightColor();
    c.a = 0.6f;
    // An oval reaching ahead, widening with the distance as a beam does.
    pool(*beam, {0, groundY + 0.06f, lamp.z + length * 0.5f}, std::fabs(lamp.x) + length * 0.2f, length * 0.5f,
         glm::mat3(1.0f), c);
    beam->markChanged();
    eng::createMeshObject("HeadlightBeam", beam, poolMaterial(), o);
}

} // namespace content::places
