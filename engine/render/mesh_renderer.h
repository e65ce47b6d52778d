#pragma once
// Draws a mesh with a material at its object's transform.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace eng {

class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}
    // A copy shares the material it sees; its own instance is made again on demand.
    MeshRenderer(const MeshRenderer& o) : Behaviour(o), mesh(o.mesh), farMesh(o.farMesh), material(o.material) {}

    std::shared_ptr<Mesh> mesh;
    /// What is drawn once the whole object lies past the end of the fog, where only its outline
    /// against the sky can show: a mesh with the same outline and less inside it, or an empty mesh
    /// for detail on the ground. Null draws `mesh` at every distance.
    std::shared_ptr<Mesh> farMesh;
    /// Shared: changing it changes every renderer that uses it.
    std::shared_ptr<Material> material;
    /// Set on a renderer that combineStatic made: the renderers merged into it, each as it drew
    /// alone and where it lies in `mesh` and `farMesh`, and their meshes.
    std::vector<MergedPart> parts;
    std::vector<std::shared_ptr<Mesh>> partMeshes;

    /// This renderer's own copy of its material, made on first use (to recolour one object alone).
    Material& materialInstance();
    /// The mesh's bounds in world space (axis-aligned around the transformed box).
    Bounds worldBounds() const;

    void onEnable() override;
    void onDisable() override;

private:
    bool ownsMaterial_ = false;
};

/// Creates an object in the active scene that draws `mesh` with `material`.
Object* createMeshObject(std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                         Object* parent = nullptr);

} // namespace eng
