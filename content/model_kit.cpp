/*
 * Generates flat-shaded, vertex-coloured geometry and puts it into the scene. The quad and tri
 * functions settle which way a face points; prism and hexa build on them, and wedge on hexa. Round
 * parts are made as separate meshes and merged through append, and wheel and axle are composed of
 * cylinders. Shape calls only add to its mesh, so a model is the sum of its calls. A finished mesh
 * goes to meshObject; collision is added separately with solidBox and must be kept in step by
 * hand.
 */
#include "content/model_kit.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace content::model {

using eng::Color;
using glm::vec3;

namespace {
constexpr float kPi = 3.14159265358979f;
} // namespace

// Corners must follow the outline, in either direction, because the face is split along a to c.
// The outward vector need not be exact or of unit length; only the side it points to counts.
void quad(eng::Mesh& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 outward, Color col, glm::vec2 ua, glm::vec2 ub,
          glm::vec2 uc, glm::vec2 ud) {
    vec3 n = glm::cross(b - a, c - a);
    // When a, b and c coincide or lie in a line, the second triangle supplies the normal.
    if (glm::dot(n, n) < 1e-12f) n = glm::cross(c - a, d - a);
    if (glm::dot(n, outward) < 0) {
        // Swapping b and d reverses both triangles but keeps the diagonal; the texture coordinates
        // move with their corners.
        std::swap(b, d);
        std::swap(ub, ud);
        n = -n;
    }
    float len = glm::length(n);
    // A face without area gets an upward normal instead of a division by zero.
    n = len > 0 ? n / len : vec3(0, 1, 0);
    // The face gets four vertices of its own, since sharing them with neighbours would smooth the
    // hard edges.
    uint32_t i = m.addVertex(a, n, ua, col);
    m.addVertex(b, n, ub, col);
    m.addVertex(c, n, uc, col);
    m.addVertex(d, n, ud, col);
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void tri(eng::Mesh& m, vec3 a, vec3 b, vec3 c, vec3 outward, Color col, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
    vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, outward) < 0) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    float len = glm::length(n);
    n = len > 0 ? n / len : vec3(0, 1, 0);
    uint32_t i = m.addVertex(a, n, ua, col);
    m.addVertex(b, n, ub, col);
    m.addVertex(c, n, uc, col);
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
}

void Shape::box(vec3 c, vec3 size, Color col) { eng::meshes::addBox(*mesh, c, glm::mat3(1.0f), size, col); }

// Positive degrees tip the front (+z) end down.
void Shape::boxRotX(vec3 c, vec3 size, float degrees, Color col) {
    glm::mat3 r = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(degrees), vec3(1, 0, 0)));
    eng::meshes::addBox(*mesh, c, r, size, col);
}

void Shape::boxYaw(vec3 c, vec3 size, float yawDegrees, Color col) {
    glm::mat3 r = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(yawDegrees), vec3(0, 1, 0)));
    eng::meshes::addBox(*mesh, c, r, size, col);
}

// With height 2, drop 0.5 and the centre at y = 1, the top runs from y = 2 at the back to 1.5 at
// the front. A drop equal to the height closes the front to an edge.
void Shape::wedge(vec3 c, vec3 size, float drop, Color col) {
    const vec3 h = size * 0.5f;
    hexa({c + vec3(-h.x, -h.y, -h.z), c + vec3(h.x, -h.y, -h.z), c + vec3(h.x, -h.y, h.z), c + vec3(-h.x, -h.y, h.z),
          c + vec3(-h.x, h.y, -h.z), c + vec3(h.x, h.y, -h.z), c + vec3(h.x, h.y - drop, h.z),
          c + vec3(-h.x, h.y - drop, h.z)},
         col);
}

void Shape::prism(vec3 b, vec3 size, Color col) {
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    const vec3 l0 = b + vec3(-hx, 0, -hz), r0 = b + vec3(hx, 0, -hz), l1 = b + vec3(-hx, 0, hz), r1 = b + vec3(hx, 0, hz);
    const vec3 t0 = b + vec3(0, size.y, -hz), t1 = b + vec3(0, size.y, hz);
    // The slope climbs size.y over hx, so its perpendicular is (size.y, hx), mirrored on the left.
    // The underside gets no face and must stay out of sight.
    quad(*mesh, l0, t0, t1, l1, vec3(-size.y, hx, 0), col);
    quad(*mesh, r0, t0, t1, r1, vec3(size.y, hx, 0), col);
    tri(*mesh, l0, r0, t0, vec3(0, 0, -1), col);
    tri(*mesh, l1, r1, t1, vec3(0, 0, 1), col);
}

void Shape::hexa(const std::array<vec3, 8>& p, Color col) {
    vec3 centre(0);
    for (auto& v : p) centre += v;
    centre /= 8.0f;
    auto face = [&](int a, int b, int c, int d) {
        // Outward is the direction from the centre of all corners to the middle of the face, which
        // holds for convex bodies. Corner i + 4 belongs above corner i.
        vec3 mid = (p[a] + p[b] + p[c] + p[d]) * 0.25f;
        quad(*mesh, p[a], p[b], p[c], p[d], mid - centre, col);
    };
    face(0, 1, 2, 3);
    face(4, 5, 6, 7);
    face(0, 1, 5, 4);
    face(1, 2, 6, 5);
    face(2, 3, 7, 6);
    face(3, 0, 4, 7);
}

void Shape::append(const std::shared_ptr<eng::Mesh>& part, const glm::mat4& t) { mesh->append(*part, t); }

void Shape::cylX(vec3 c, float r, float len, Color col, int seg) {
    // The builder's cylinder stands along y. The matrix on the right acts first, so it is laid
    // along x at the origin and then moved to c.
    glm::mat4 t = glm::translate(glm::mat4(1.0f), c) * glm::rotate(glm::mat4(1.0f), kPi / 2, vec3(0, 0, 1));
    append(eng::meshes::cylinder(r, len, seg, col), t);
}

void Shape::cylZ(vec3 c, float r, float len, Color col, int seg) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), c) * glm::rotate(glm::mat4(1.0f), kPi / 2, vec3(1, 0, 0));
    append(eng::meshes::cylinder(r, len, seg, col), t);
}

void Shape::cylY(vec3 c, float r, float len, Color col, int seg) {
    append(eng::meshes::cylinder(r, len, seg, col), glm::translate(glm::mat4(1.0f), c));
}

void Shape::frustumY(vec3 base, float r0, float r1, float h, Color col, int seg) {
    // The frustum is centred on its origin, so it is raised by half its height to stand on base.
    append(eng::meshes::frustum(r0, r1, h, seg, col), glm::translate(glm::mat4(1.0f), base + vec3(0, h * 0.5f, 0)));
}

void Shape::sphere(vec3 c, float r, Color col) {
    append(eng::meshes::sphere(r, 12, 6, col), glm::translate(glm::mat4(1.0f), c));
}

void Shape::wheel(vec3 c, float r, float w, Color rim) {
    // The rim faces away from the vehicle's centre line; a wheel at x = 0 counts as right-hand.
    const float out = c.x < 0 ? -1.0f : 1.0f;
    cylX(c, r, w, Color::rgb8(34, 34, 38), 16);
    // The rim stands 0.02 proud of the tyre and the hub 0.055, so their faces do not coincide and
    // flicker.
    cylX(c + vec3(out * w * 0.5f, 0, 0), r * 0.62f, 0.04f, rim, 16);
    cylX(c + vec3(out * (w * 0.5f + 0.03f), 0, 0), r * 0.22f, 0.05f, Color::rgb8(70, 70, 76), 8);
}

// Wheel centres sit at height r, so the tyres touch y = 0. With halfTrack 1.0 and w 0.4, the outer
// wheel spans 0.8 to 1.2 and the twin 0.36 to 0.76. The twin's offset must stay positive, or its
// rim turns to the wrong side.
void Shape::axle(float z, float r, float halfTrack, float w, Color rim, bool twin) {
    for (float s : {-1.0f, 1.0f}) {
        wheel({s * halfTrack, r, z}, r, w, rim);
        if (twin) wheel({s * (halfTrack - w - 0.04f), r, z}, r, w, rim);
    }
    // The beam ends at the inner faces of the outer wheels, 1.6 long in that example.
    cylX({0, r, z}, 0.09f, halfTrack * 2.0f - w, Color::rgb8(40, 40, 44), 6);
}

eng::Object* meshObject(const char* name, std::shared_ptr<eng::Mesh> mesh, eng::Object* parent,
                        std::shared_ptr<eng::Mesh> farMesh) {
    // One shared white material: every model is vertex-coloured, so the renderer batches them.
    static const std::shared_ptr<eng::Material> painted = eng::Material::create("Painted", Color::white());
    eng::Object* o = eng::createMeshObject(name, std::move(mesh), painted, parent);
    // Without a far mesh the renderer's own setting is left alone.
    if (farMesh) o->getComponent<eng::MeshRenderer>()->farMesh = std::move(farMesh);
    return o;
}

// An empty mesh differs from passing null, which sets no far mesh. All users share this one, so
// geometry added to it would appear for each of them.
std::shared_ptr<eng::Mesh> hiddenInFog() {
    static const auto empty = std::make_shared<eng::Mesh>("HiddenInFog");
    return empty;
}

// Position and yaw are relative to the parent. A child per box lets each turn on its own.
eng::Object* solidBox(eng::Object* parent, vec3 centre, vec3 size, float yawDegrees) {
    eng::Object* o = eng::createObject("Solid", parent);
    o->transform.setLocalPosition(centre);
    o->transform.setLocalEulerAngles({0, yawDegrees, 0});
    o->addComponent<eng::BoxCollider>(size);
    return o;
}

} // namespace content::model
