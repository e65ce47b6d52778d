#pragma once
// Triangle meshes: positions, normals, UVs (v = 0 at the image's bottom) and vertex colours,
// indexed. Front faces wind clockwise seen from outside (the left-handed world's convention).
// Meshes are shared: renderers hold a shared_ptr and see changes, which are re-uploaded on next use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/color.h"

namespace eng {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string n) : name(std::move(n)) {}
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> colors; ///< packed RGBA8 (Color::packed); white when missing
    std::vector<uint32_t> indices;

    /// Call after editing the arrays directly so the GPU copy and the bounds are refreshed.
    void markChanged() { ++version_; boundsValid_ = false; }
    void clear();

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    const Bounds& bounds() const;
    /// The longest side of any triangle, in the mesh's own units.
    float longestEdge() const;

    /// Adds one vertex; returns its index.
    uint32_t addVertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, Color c = Color::white());
    /// Adds a flat triangle (normal from its winding) and returns the first vertex index.
    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color = Color::white(),
                     glm::vec2 ua = {0, 0}, glm::vec2 ub = {0, 1}, glm::vec2 uc = {1, 1});
    /// Adds a flat quad a-b-c-d (clockwise from the front).
    void addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color = Color::white());
    /// Appends `other` transformed by `transform`, its vertex colours multiplied by `tint`.
    void append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f), Color tint = Color::white());
    /// Gives every triangle its own vertices and face normal (the flat low-poly look).
    void makeFlat();
    /// Multiplies every vertex colour by `tint`.
    void tint(Color tint);

    /// Binds the vertex array, uploading first if needed; needs a current GL context. Returns the VAO,
    /// which holds a vertex per index (the triangles in order): draw it with glDrawArrays.
    unsigned bindForDraw();
    /// Whether the next bindForDraw has to upload (a change, or a new GL context).
    bool needsUpload() const;
    uint64_t version() const { return version_; }

private:
    uint64_t version_ = 1;
    uint64_t uploadedVersion_ = 0;
    uint32_t generation_ = 0;
    unsigned vao_ = 0, vbo_ = 0;
    mutable Bounds bounds_;
    mutable bool boundsValid_ = false;
    mutable uint64_t edgeVersion_ = 0;
    mutable float longestEdge_ = 0.0f;
    void releaseGpu();
};

} // namespace eng
