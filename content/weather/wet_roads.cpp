/*
 * Prepares a level's roads for rain by filling two parallel lists on the WeatherChange: entry i of
 * the materials belongs to entry i of the renderers. It first builds one puddle mesh per road
 * polyline, with a renderer that has no material yet. It then scans the renderers under the root
 * by object name and pairs each road surface with a darkened clone of its current material.
 * Nothing is swapped here, so call it while the roads still wear their dry materials.
 */
#include "content/weather/wet_roads.h"

#include "content/places/road.h"
#include "content/places/road_network.h"
#include "engine/render/mesh_renderer.h"
#include "game/util/weather_change.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <map>

namespace content {

namespace {

// Puddles along a road, a few units apart, off its centre line: soft ovals of the sky's colour.
void puddles(eng::Mesh& m, const places::Polyline& road, eng::Color sky, uint32_t seed) {
    // Both are distances from the road's start, so spacing carries across bends: with a first
    // segment of 10, a puddle due at 22 lies 12 into the second.
    float next = 6.0f, run = 0.0f;
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        glm::vec3 d = road[i + 1] - road[i];
        d.y = 0;
        const float len = glm::length(d);
        // Repeated or vertically stacked points have no heading, and dividing by their length
        // would break the direction.
        if (len < 1e-4f) continue;
        d /= len;
        const glm::vec3 right(d.z, 0, -d.x);
        for (; next < run + len; seed = seed * 1664525u + 1013904223u) {
            // Two bytes of the seed give fractions from 0 to 1, so the same seed and road always
            // give the same puddles.
            const float r0 = float((seed >> 8) & 255) / 255.0f, r1 = float((seed >> 16) & 255) / 255.0f;
            const glm::vec3 c = road[i] + d * (next - run) + right * ((r0 - 0.5f) * 5.0f) +
                                glm::vec3(0, places::kRoadSurface + 0.012f, 0);
            const float along = 1.2f + r1 * 2.2f, across = 0.7f + r0 * 0.9f;
            eng::Color centre = sky;
            centre.a = 0.7f;
            eng::Color rim = sky;
            rim.a = 0.0f;
            const uint32_t base = m.addVertex(c, {0, 1, 0}, {0.5f, 0.5f}, centre);
            constexpr int kSides = 10;
            for (int k = 0; k < kSides; ++k) {
                const float a = float(k) * 6.2831853f / kSides;
                m.addVertex(c + d * (std::cos(a) * along) + right * (std::sin(a) * across), {0, 1, 0}, {0, 0}, rim);
            }
            for (int k = 0; k < kSides; ++k) {
                m.indices.push_back(base); // clockwise seen from above, the engine's front
                m.indices.push_back(base + 1 + uint32_t(k));
                // The modulo closes the fan: side 9 joins the last rim vertex to the first.
                m.indices.push_back(base + 1 + uint32_t((k + 1) % kSides));
            }
            next += 9.0f + r1 * 14.0f;
        }
        run += len;
    }
}

} // namespace

void listWetRoads(WeatherChange& weather, eng::Object* root, eng::Color sky) {
    if (!root) return;
    // Puddles: renderers without a material draw nothing until the rain gives them theirs.
    auto shine = eng::Material::create("Puddle", eng::Color::white(), eng::ShaderKind::Unlit);
    shine->transparent = true;
    uint32_t seed = 7;
    for (const auto* net : root->getComponentsInChildren<places::RoadNetwork>(true))
        for (const places::Polyline& road : net->roads) {
            auto mesh = std::make_shared<eng::Mesh>("Puddles");
            puddles(*mesh, road, sky, seed += 101);
            // A road no longer than 6 units gets no puddle.
            if (mesh->indices.empty()) continue;
            mesh->markChanged();
            auto* r = eng::createObject("Puddles", root)->addComponent<eng::MeshRenderer>(mesh, nullptr);
            weather._renderers.push_back(eng::Ref<eng::MeshRenderer>(r));
            weather._materials.push_back(shine);
        }
    // One wet material per dry one, so roads that shared a material still share one.
    std::map<const eng::Material*, std::shared_ptr<eng::Material>> wet;
    for (eng::MeshRenderer* r : root->getComponentsInChildren<eng::MeshRenderer>(true)) {
        const std::string& name = r->object()->name;
        if ((name != "RoadPiece" && name != "Asphalt") || !r->material) continue;
        // The entry is empty the first time a dry material is met; later renderers reuse its
        // clone.
        auto& w = wet[r->material.get()];
        if (!w) {
            w = r->material->clone();
            w->name = r->material->name + "Wet";
            // Blue is cut least, so grey 0.5 turns a cooler 0.31, 0.33, 0.37.
            w->color = w->color * eng::Color(0.62f, 0.66f, 0.74f);
        }
        weather._renderers.push_back(eng::Ref<eng::MeshRenderer>(r));
        weather._materials.push_back(w);
    }
}

} // namespace content
