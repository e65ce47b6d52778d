/*
 * Turns a route's waypoints into a line in the parent's space and draws it as one rail mesh.
 */
#include "content/trains/rail_track.h"

#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

#include <vector>

namespace content::trains {

eng::Object* buildRailTrack(eng::Object* parent, const eng::WaypointContainer& route, float leadIn) {
    const int n = route.count();
    std::vector<glm::vec3> line;
    line.reserve(std::size_t(n) + 2);
    if (n >= 2 && leadIn > 0.0f) {
        const glm::vec3 d = route.position(1) - route.position(0);
        // Extends the first segment backwards: with waypoints at z 0 and 10, a leadIn of 30 starts
        // the track at z -30. Coinciding points give no direction to normalise, so they get no
        // lead-in.
        if (glm::dot(d, d) > 1e-8f) line.push_back(route.position(0) - glm::normalize(d) * leadIn);
    }
    for (int i = 0; i < n; ++i) line.push_back(route.position(i));
    // Repeating the first point draws the closing segment; with two points it would only retrace
    // the same track.
    if (route.loop && n > 2) line.push_back(route.position(0));
    // The route's points are in the world; the track is drawn in its parent's space.
    if (parent)
        for (glm::vec3& p : line) p = parent->transform.inverseTransformPoint(p);
    static const auto material = eng::Material::create("Track", eng::Color::white());
    return eng::createMeshObject("RailTrack", eng::meshes::rails(line), material, parent);
}

} // namespace content::trains
