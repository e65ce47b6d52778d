#include "engine/render/static_batch.h"

#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace eng {

namespace {

// Moved but neither turned nor scaled: its vertices can take the move themselves. The GPU works
// out 1*x + 0*y + 0*z + tx, which rounds once, exactly as x + tx does here.
bool onlyMoved(const glm::mat4& m) {
    return m[0] == glm::vec4(1, 0, 0, 0) && m[1] == glm::vec4(0, 1, 0, 0) && m[2] == glm::vec4(0, 0, 1, 0) &&
           m[3].w == 1.0f;
}

} // namespace

std::shared_ptr<Mesh> concatenate(const std::vector<MeshPlacement>& parts, std::string name,
                                  std::vector<uint32_t>* starts) {
    auto out = std::make_shared<Mesh>(std::move(name));
    if (starts) starts->clear();
    for (const auto& [m, offset] : parts) {
        if (starts) starts->push_back(static_cast<uint32_t>(out->triangleCount()));
        const size_t n = m->positions.size();
        const auto base = static_cast<uint32_t>(out->positions.size());
        // What the upload puts in for a missing normal, uv or colour.
        for (size_t i = 0; i < n; ++i) {
            out->positions.push_back(m->positions[i] + offset);
            out->normals.push_back(i < m->normals.size() ? m->normals[i] : glm::vec3(0, 1, 0));
            out->uvs.push_back(i < m->uvs.size() ? m->uvs[i] : glm::vec2(0));
            out->colors.push_back(i < m->colors.size() ? m->colors[i] : 0xffffffffu);
        }
        // A triangle with an index past the vertices draws nothing: left out.
        for (size_t k = 0; k + 2 < m->indices.size(); k += 3) {
            const uint32_t a = m->indices[k], b = m->indices[k + 1], c = m->indices[k + 2];
            if (a < n && b < n && c < n) out->indices.insert(out->indices.end(), {base + a, base + b, base + c});
        }
    }
    if (starts) starts->push_back(static_cast<uint32_t>(out->triangleCount()));
    out->markChanged();
    return out;
}

int combineStatic(const std::vector<Object*>& roots, float regionSize) {
    if (!(regionSize > 0)) return 0;
    // Same material and layer, and a transform the GPU works out every vertex through as before:
    // a move alone (taken into the vertices) or the very same matrix, to the bit. In the order
    // they were found.
    using Key = std::tuple<const Material*, int, std::array<uint32_t, 16>, long long, long long>;
    std::map<Key, size_t> index;
    std::vector<std::vector<MeshRenderer*>> groups;
    std::vector<MeshRenderer*> renderers;
    for (Object* root : roots) {
        if (!root) continue;
        const auto found = root->getComponentsInChildren<MeshRenderer>();
        renderers.insert(renderers.end(), found.begin(), found.end());
    }
    for (MeshRenderer* r : renderers) {
        if (!r->enabled() || !r->mesh || r->mesh->indices.empty() || !r->material || !r->parts.empty() ||
            r->material->isTransparent() || r->material->shader == ShaderKind::Skybox)
            continue;
        const glm::mat4 model = r->transform().localToWorld();
        std::array<uint32_t, 16> bits{};
        if (!onlyMoved(model)) std::memcpy(bits.data(), &model, sizeof bits);
        const glm::vec3 centre = glm::vec3(model * glm::vec4(r->mesh->bounds().center(), 1.0f));
        const Key key{r->material.get(), r->object()->layer, bits, std::llround(std::floor(centre.x / regionSize)),
                      std::llround(std::floor(centre.z / regionSize))};
        const auto [at, fresh] = index.try_emplace(key, groups.size());
        if (fresh) groups.emplace_back();
        groups[at->second].push_back(r);
    }
    int made = 0;
    for (const auto& members : groups) {
        if (members.size() < 2) continue;
        MeshRenderer* first = members.front();
        const bool moved = onlyMoved(first->transform().localToWorld());
        std::vector<MeshPlacement> near, far;
        bool anyFar = false;
        for (MeshRenderer* r : members) {
            const glm::vec3 offset = moved ? glm::vec3(r->transform().localToWorld()[3]) : glm::vec3(0);
            near.push_back({r->mesh.get(), offset});
            far.push_back({r->farMesh ? r->farMesh.get() : r->mesh.get(), offset});
            anyFar = anyFar || r->farMesh;
        }
        // Moves taken into the vertices leave the whole at the origin; else at the parts' place.
        Object* o = first->object()->scene()->createObject("Combined", moved ? nullptr : first->object()->parent());
        o->layer = first->object()->layer;
        if (!moved) {
            const Transform& from = first->transform();
            o->transform.setLocalPosition(from.localPosition());
            o->transform.setLocalRotation(from.localRotation());
            o->transform.setLocalScale(from.localScale());
        }
        std::vector<uint32_t> nearStarts, farStarts;
        auto* batch = o->addComponent<MeshRenderer>(concatenate(near, "Combined", &nearStarts), first->material);
        batch->farMesh = concatenate(far, "CombinedFar", &farStarts);
        if (!anyFar) batch->farMesh = nullptr;
        for (size_t i = 0; i < members.size(); ++i) {
            MeshRenderer* r = members[i];
            MergedPart part;
            part.alone = {r->mesh.get(), r->material.get(), r->transform().localToWorld(), r->farMesh.get()};
            part.nearFirst = nearStarts[i];
            part.nearCount = nearStarts[i + 1] - nearStarts[i];
            part.farFirst = farStarts[i];
            part.farCount = farStarts[i + 1] - farStarts[i];
            batch->parts.push_back(part);
            batch->partMeshes.push_back(r->mesh);
            if (r->farMesh) batch->partMeshes.push_back(r->farMesh);
            r->setEnabled(false);
        }
        ++made;
    }
    return made;
}

} // namespace eng
