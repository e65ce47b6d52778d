/*
 * Edits triangle meshes in CPU arrays and copies them to GL when they are next drawn. Changes
 * raise a version number, and the bounds, the longest edge and the GPU copy are refreshed on
 * demand once they are out of date. Normals, UVs and colours run parallel to the positions; where
 * one is too short, the upload fills in an up normal, zero UV or white. GL names count only within
 * the context generation they were made in.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl.h"
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/gl_context.h"
#include "engine/render/render_gl.h"

namespace eng {

Mesh::~Mesh() { releaseGpu(); }

// Copies the data but no GL names or version, so the copy uploads into a vertex array and buffer
// of its own on first use.
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors), indices(o.indices) {}

// Keeps this mesh's own GL names; markChanged() makes the next draw refill them. Self-assignment
// changes nothing and costs no upload.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        name = o.name;
        positions = o.positions;
        normals = o.normals;
        uvs = o.uvs;
        colors = o.colors;
        indices = o.indices;
        markChanged();
    }
    return *this;
}

// Names are deleted only while their own generation is the latest and a context is current.
// Otherwise they are just forgotten, since the same numbers could belong to other objects in a
// newer context.
void Mesh::releaseGpu() {
    if (generation_ == GlContext::generation() && GlContext::current()) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
    }
    vao_ = vbo_ = 0;
}

void Mesh::clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    markChanged();
}

// Covers all positions, whether or not a triangle uses them. An empty mesh gives a zero box at the
// origin.
const Bounds& Mesh::bounds() const {
    if (!boundsValid_) {
        if (positions.empty()) {
            bounds_ = {};
        } else {
            bounds_.min = bounds_.max = positions.front();
            for (const auto& p : positions) {
                bounds_.min = glm::min(bounds_.min, p);
                bounds_.max = glm::max(bounds_.max, p);
            }
        }
        boundsValid_ = true;
    }
    return bounds_;
}

// Compares squared lengths and takes one root at the end: sides 3, 4 and 5 give 9, 16 and 25, so
// the result is 5. Triangles with an index out of range are skipped, and the result is kept until
// version_ moves on.
float Mesh::longestEdge() const {
    if (edgeVersion_ != version_) {
        float longest2 = 0.0f;
        const size_t n = positions.size();
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            const glm::vec3 pa = positions[a], pb = positions[b], pc = positions[c];
            longest2 = std::max({longest2, glm::dot(pb - pa, pb - pa), glm::dot(pc - pb, pc - pb), glm::dot(pa - pc, pa - pc)});
        }
        longestEdge_ = std::sqrt(longest2);
        edgeVersion_ = version_;
    }
    return longestEdge_;
}

// Pushes to all four vertex arrays at once. The returned index fits each of them only if they were
// equally long before the call.
uint32_t Mesh::addVertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, Color c) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    colors.push_back(c.packed());
    markChanged();
    return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color, glm::vec2 ua, glm::vec2 ub,
                       glm::vec2 uc) {
    // Clockwise seen from the front in a left-handed frame: the face normal is (b-a) x (c-a).
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A triangle without area has a zero cross product; the up vector avoids dividing by zero.
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    uint32_t i = addVertex(a, n, ua, color);
    addVertex(b, n, ub, color);
    addVertex(c, n, uc, color);
    indices.insert(indices.end(), {i, i + 1, i + 2});
}

// Splits the quad into a-b-c and a-c-d with one shared normal. For a (0,0,0), b (0,1,0), c
// (1,1,0), d (1,0,0) the normal is (0,0,-1), towards a viewer looking along +z.
void Mesh::addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // When a, b and c lie on one line, for example with a equal to b, the second triangle supplies
    // the normal.
    if (glm::dot(n, n) == 0) n = glm::cross(c - a, d - a);
    float len = glm::length(n);
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    uint32_t i = addVertex(a, n, {0, 0}, color);
    addVertex(b, n, {0, 1}, color);
    addVertex(c, n, {1, 1}, color);
    addVertex(d, n, {1, 0}, color);
    indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void Mesh::append(const Mesh& o, const glm::mat4& m, Color tintColor) {
    // Taken before any vertex is added, as the appended indices are shifted by it.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling: scaling x by 2 turns
    // the direction (1,1,0) into (0.5,1,0). Lengths change, so each normal is normalised again
    // below.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // A mirroring transform flips the winding; swap two indices per triangle to keep fronts outside.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(glm::vec3(m * glm::vec4(o.positions[i], 1.0f)));
        glm::vec3 n = i < o.normals.size() ? nm * o.normals[i] : glm::vec3(0, 1, 0);
        float len = glm::length(n);
        normals.push_back(len > 0 ? n / len : glm::vec3(0, 1, 0));
        uvs.push_back(i < o.uvs.size() ? o.uvs[i] : glm::vec2(0));
        Color c = i < o.colors.size() ? Color::rgb8(o.colors[i] & 255, (o.colors[i] >> 8) & 255,
                                                    (o.colors[i] >> 16) & 255, o.colors[i] >> 24)
                                      : Color::white();
        colors.push_back((c * tintColor).packed());
    }
    // With base 8, the triangle 0,1,2 becomes 8,9,10, or 8,10,9 when mirrored. One or two leftover
    // indices at the end are ignored.
    for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
        uint32_t a = o.indices[i] + base, b = o.indices[i + 1] + base, c = o.indices[i + 2] + base;
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    markChanged();
}

// Rebuilds the mesh through addTriangle(), so 8 shared vertices with 36 indices become 36 separate
// ones, and vertices no triangle uses disappear. Every index of a full triangle must lie within
// positions, as it is used here unchecked.
void Mesh::makeFlat() {
    Mesh flat(name);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        auto col = [&](uint32_t k) {
            uint32_t v = k < colors.size() ? colors[k] : 0xffffffffu;
            return Color::rgb8(v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24);
        };
        auto uv = [&](uint32_t k) { return k < uvs.size() ? uvs[k] : glm::vec2(0); };
        flat.addTriangle(positions[ia], positions[ib], positions[ic], col(ia), uv(ia), uv(ib), uv(ic));
        // Keep each corner's own colour (addTriangle used the first one for all three).
        flat.colors[flat.colors.size() - 2] = col(ib).packed();
        flat.colors[flat.colors.size() - 1] = col(ic).packed();
    }
    positions = std::move(flat.positions);
    normals = std::move(flat.normals);
    uvs = std::move(flat.uvs);
    colors = std::move(flat.colors);
    indices = std::move(flat.indices);
    markChanged();
}

// Unpacks each colour with red in the lowest byte, multiplies and packs it again.
void Mesh::tint(Color t) {
    for (auto& v : colors) {
        Color c = Color::rgb8(v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24);
        v = (c * t).packed();
    }
    markChanged();
}

bool Mesh::needsUpload() const {
    return !vao_ || uploadedVersion_ != version_ || generation_ != GlContext::generation();
}

// Brings the GPU copy up to date in three steps: drop names from another generation, create
// missing ones, upload if the version differs. The vertex array stays bound for the caller to
// draw.
unsigned Mesh::bindForDraw() {
    if (generation_ != GlContext::generation()) {
        vao_ = vbo_ = 0;
        // version_ starts at 1 and only grows, so 0 never matches it and forces an upload.
        uploadedVersion_ = 0;
        generation_ = GlContext::generation();
    }
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
    }
    // Bound before the upload, because the attribute setup is recorded in the bound vertex array
    // and refers to the buffer bound at that time.
    glBindVertexArray(vao_);
    if (uploadedVersion_ != version_) {
        // Interleaved: position, normal, uv, colour = 36 bytes per vertex, one vertex per index in
        // triangle order. Software GL allocates once per 1024 indices of an indexed draw and once
        // per 4096 vertices of a plain one; the meshes share few vertices (1.2 indices a vertex),
        // so drawn plain they cost the driver a third as many allocations for a fifth more vertices.
        const size_t n = positions.size(), count = indices.size() / 3 * 3;
        std::vector<uint8_t> data(count * gl::kMeshVertexBytes); // a triangle with a bad index stays zero: no pixel
        for (size_t k = 0; k < count; k += 3) {
            if (indices[k] >= n || indices[k + 1] >= n || indices[k + 2] >= n) continue;
            for (size_t corner = k; corner < k + 3; ++corner) {
                const uint32_t i = indices[corner];
                uint8_t* p = &data[corner * gl::kMeshVertexBytes];
                glm::vec3 nrm = i < normals.size() ? normals[i] : glm::vec3(0, 1, 0);
                glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0);
                uint32_t c = i < colors.size() ? colors[i] : 0xffffffffu;
                // Offsets follow from the sizes before them: position 0 to 11, normal 12 to 23, UV
                // 24 to 31, colour 32 to 35. This layout has to agree with setupMeshAttributes().
                std::memcpy(p, &positions[i], 12);
                std::memcpy(p + 12, &nrm, 12);
                std::memcpy(p + 24, &uv, 8);
                std::memcpy(p + 32, &c, 4);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Replaces the whole buffer store, so the mesh may grow or shrink between uploads.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
        gl::setupMeshAttributes();
        uploadedVersion_ = version_;
    }
    return vao_;
}

} // namespace eng
