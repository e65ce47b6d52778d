#pragma once
// Building blocks of the game's low-poly models: a Shape gathers boxes, wedges, cylinders and
// spheres into one vertex-coloured mesh, so a whole vehicle or building draws as one mesh.
#include "engine/render/color.h"
#include "engine/render/mesh.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <memory>
#include <string>

namespace eng {
class Object;
class Material;
} // namespace eng

namespace content::model {

/// Adds a flat quad whose front faces `outward`, whatever order the corners come in.
void quad(eng::Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward, eng::Color col,
          glm::vec2 ua = {0, 0}, glm::vec2 ub = {0, 1}, glm::vec2 uc = {1, 1}, glm::vec2 ud = {1, 0});
/// Adds a flat triangle whose front faces `outward`.
void tri(eng::Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, eng::Color col,
         glm::vec2 ua = {0, 0}, glm::vec2 ub = {0, 1}, glm::vec2 uc = {1, 1});

struct Shape {
    std::shared_ptr<eng::Mesh> mesh;
    explicit Shape(std::string name = "Model") : mesh(std::make_shared<eng::Mesh>(std::move(name))) {}

    void box(glm::vec3 c, glm::vec3 size, eng::Color col);
    void boxRotX(glm::vec3 c, glm::vec3 size, float degrees, eng::Color col);
    /// A box turned about the vertical axis by `yawDegrees`.
    void boxYaw(glm::vec3 c, glm::vec3 size, float yawDegrees, eng::Color col);
    /// A box whose top face is lowered by `drop` at its front (+z) edge: noses and windscreens.
    void wedge(glm::vec3 c, glm::vec3 size, float drop, eng::Color col);
    /// A gabled roof (ridge along z) or tent: a prism of triangles over a `size.x` by `size.z` base.
    void prism(glm::vec3 baseCentre, glm::vec3 size, eng::Color col);
    /// Eight corners: bottom four then top four, each ring in the same order.
    void hexa(const std::array<glm::vec3, 8>& p, eng::Color col);
    void append(const std::shared_ptr<eng::Mesh>& part, const glm::mat4& t);
    /// Cylinder along x (axles, wheels).
    void cylX(glm::vec3 c, float r, float len, eng::Color col, int seg = 14);
    /// Cylinder along z (boilers, pipes lying down).
    void cylZ(glm::vec3 c, float r, float len, eng::Color col, int seg = 16);
    void cylY(glm::vec3 c, float r, float len, eng::Color col, int seg = 12);
    /// Upright cone or truncated cone standing on `base`.
    void frustumY(glm::vec3 base, float r0, float r1, float h, eng::Color col, int seg = 12);
    void sphere(glm::vec3 c, float r, eng::Color col);
    /// A road wheel: tyre, rim and hub, on the side given by the sign of c.x.
    void wheel(glm::vec3 c, float r, float w, eng::Color rim);
    void axle(float z, float r, float halfTrack, float w, eng::Color rim, bool twin = false);
};

/// A mesh object under `parent` drawing `mesh` with a plain white material (vertex colours), and
/// `farMesh` once it lies wholly in the fog (see MeshRenderer::farMesh).
eng::Object* meshObject(const char* name, std::shared_ptr<eng::Mesh> mesh, eng::Object* parent,
                        std::shared_ptr<eng::Mesh> farMesh = nullptr);
/// The far mesh of detail lying on the ground: in full fog it is fog on fogged ground, so nothing.
std::shared_ptr<eng::Mesh> hiddenInFog();
/// A static box collider of `size` centred at `centre` on an empty child of `parent`.
eng::Object* solidBox(eng::Object* parent, glm::vec3 centre, glm::vec3 size, float yawDegrees = 0.0f);

} // namespace content::model
