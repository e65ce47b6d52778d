/*
 * Keeps a renderer registered with the RenderSystem while it is enabled, and works out its own
 * material and world box on demand.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/render_system.h"

namespace eng {

Material& MeshRenderer::materialInstance() {
    // The flag makes later calls return the same instance. With no material to clone, a fresh one
    // is made.
    if (!ownsMaterial_ || !material) {
        material = material ? material->clone() : std::make_shared<Material>("Instance");
        ownsMaterial_ = true;
    }
    return *material;
}

Bounds MeshRenderer::worldBounds() const {
    Bounds out;
    if (!mesh) {
        out.min = out.max = transform().position();
        return out;
    }
    const Bounds& b = mesh->bounds();
    const glm::mat4 m = transform().localToWorld();
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose max over min in x, y and z, so i = 5 is (max, min, max).
        glm::vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        if (first) out.min = out.max = w;
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
        first = false;
    }
    return out;
}

void MeshRenderer::onEnable() { RenderSystem::get().add(this); }
void MeshRenderer::onDisable() {
    // find() can give null, so disabling does nothing when there is no system.
    if (auto* rs = RenderSystem::find()) rs->remove(this);
}

Object* createMeshObject(std::string name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                         Object* parent) {
    Object* o = createObject(std::move(name), parent);
    o->addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

} // namespace eng
