#pragma once
// Procedural low-poly shapes. Every builder returns a new flat-shaded mesh centred on the origin
// (rails start at it), sized in world units, vertex colour white unless given.
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

namespace eng::meshes {

std::shared_ptr<Mesh> box(glm::vec3 size = {1, 1, 1}, Color color = Color::white());
/// Upright (along +y) cylinder with `segments` flat sides and both caps.
std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12,
                               Color color = Color::white());
/// Upright cone: base at -height/2, apex at +height/2.
std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.0f, int segments = 12,
                           Color color = Color::white());
/// Upright truncated cone; a top radius of 0 gives a cone.
std::shared_ptr<Mesh> frustum(float bottomRadius, float topRadius, float height, int segments = 12,
                              Color color = Color::white());
/// Faceted sphere with `segments` around and `rings` from pole to pole.
std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 12, int rings = 8,
                             Color color = Color::white());
/// Flat ground in the x-z plane facing +y, split into cells (UVs span 0..1 over the whole plane).
std::shared_ptr<Mesh> plane(float width = 10.0f, float depth = 10.0f, int cellsX = 1, int cellsZ = 1,
                            Color color = Color::white());

struct RailsOptions {
    float gauge = 1.435f;          ///< distance between the rails' centres, world units
    float railWidth = 0.09f;
    float railHeight = 0.16f;
    float sleeperSpacing = 0.65f;  ///< centre to centre along the track
    float sleeperLength = 2.5f;    ///< across the track
    float sleeperWidth = 0.24f;
    float sleeperHeight = 0.12f;
    float ballastWidth = 3.2f;     ///< 0 leaves the bed out
    float ballastHeight = 0.08f;
    Color railColor = Color::rgb8(120, 124, 132);
    Color sleeperColor = Color::rgb8(122, 86, 58);
    Color ballastColor = Color::rgb8(150, 140, 128);
};
/// Railway track along a polyline (at least two points; y is the top of the ground under it).
std::shared_ptr<Mesh> rails(const std::vector<glm::vec3>& path, const RailsOptions& options = {});
/// Straight track of `length` along +z from the origin.
std::shared_ptr<Mesh> rails(float length, const RailsOptions& options = {});

/// Faces of a box, to leave out the ones nothing can see.
enum BoxFace : unsigned { kBoxFront = 1, kBoxBack = 2, kBoxRight = 4, kBoxLeft = 8, kBoxTop = 16, kBoxBottom = 32 };
inline constexpr unsigned kAllBoxFaces = 63;
/// Appends a box with the given centre, orientation (columns: right, up, forward) and size.
void addBox(Mesh& mesh, glm::vec3 center, const glm::mat3& axes, glm::vec3 size, Color color,
            unsigned faces = kAllBoxFaces);

} // namespace eng::meshes
