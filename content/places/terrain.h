#pragma once
// The ground of a level: flat where roads, rails and places lie, rising into hills away from
// them, with trees scattered over it. Drawn in square pieces so the camera culls most of it.
#include "content/places/polyline.h"
#include "engine/render/color.h"

#include <vector>

namespace eng {
class Object;
}

namespace content::places {

struct TerrainShape {
    /// Ground kept flat: within `halfWidth` of the line (a single point makes a round yard).
    struct Flat {
        Polyline line;
        float halfWidth = 10.0f;
    };
    float halfSize = 700.0f;      ///< the ground spans -halfSize..halfSize in x and z
    float cell = 8.0f;            ///< grid spacing of the height field
    float hillHeight = 28.0f;     ///< tallest hills, away from everything flat
    float rise = 70.0f;           ///< distance over which the ground climbs from flat to hill
    std::vector<Flat> flats;
    eng::Color grass = eng::Color::rgb8(112, 158, 78);
    eng::Color hill = eng::Color::rgb8(84, 128, 62);
    eng::Color rock = eng::Color::rgb8(128, 120, 108);
    bool snowCaps = false;        ///< white on high ground (winter levels)
    int trees = 500;
    int seed = 1;
};

/// Ground height at (x, z).
float terrainHeight(const TerrainShape& shape, float x, float z);

/// Builds the ground under `parent`: the height field (with colliders where it rises), a flat
/// collider at y = 0 under the whole level, and the trees.
eng::Object* buildTerrain(eng::Object* parent, const TerrainShape& shape);

} // namespace content::places
