#pragma once
// Scenery that never moves, drawn in far fewer draws: software GL pays for every draw whatever its
// size, and a level's ground, woods and rails are hundreds of small meshes on one material.
#include "engine/core/object.h"
#include "engine/render/mesh.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct MeshPlacement {
    const Mesh* mesh;
    glm::vec3 offset; ///< added to every position
};
/// The meshes one after another, every vertex as it was but for its offset; `starts` gets each
/// one's first triangle in it, and the total last.
std::shared_ptr<Mesh> concatenate(const std::vector<MeshPlacement>& parts, std::string name,
                                  std::vector<uint32_t>* starts = nullptr);

/// Merges the enabled, opaque mesh renderers under `roots` (themselves included) that share a material
/// and a layer, are placed alike (moved only, or by the very same transform) and whose bounds'
/// centres lie in the same `regionSize` square of the ground (x, z), into one renderer each, which
/// draws exactly what they drew, every vertex where the GPU put it before, each part with the mesh
/// and fog it would have alone (in as few spans as that allows). The merged renderers are switched
/// off. For subtrees that no longer move, switch or change a mesh or material; call it once they
/// are built. Returns how many renderers it made.
int combineStatic(const std::vector<Object*>& roots, float regionSize);

} // namespace eng
