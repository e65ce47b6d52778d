#pragma once
// Polylines on the ground (x-z plane): roads, rails and the corridors the terrain keeps flat.
#include <glm/vec3.hpp>

#include <vector>

namespace content::places {

using Polyline = std::vector<glm::vec3>;

/// Replaces every inner corner by a circular arc of at most `radius` (smaller where the legs
/// are short), with a point every `step` units of arc; ends stay where they are.
Polyline roundCorners(const Polyline& points, float radius, float step = 3.0f);

/// Distance in the x-z plane from `p` to the nearest segment of `line`. With `within`, a
/// distance of `within` or more may read as any value at or over it (segments whose bounds are
/// that far are not measured), which is what a question like "is it closer than 8" needs.
float distanceXZ(const Polyline& line, glm::vec3 p, float within = 1e30f);

/// Total length of the line.
float length(const Polyline& line);

} // namespace content::places
