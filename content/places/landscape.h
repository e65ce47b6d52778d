#pragma once
// The ground of a level, built when the level comes to life rather than when its file is read:
// by then every road, rail route and place of the level exists, so the ground keeps flat under
// all of them, the rails are laid along every route, and hills and trees fill the rest.
#include "content/places/terrain.h"
#include "engine/core/component.h"

namespace content::places {

/// The square of ground whose unmoving scenery is merged into one renderer a material. Level 4's
/// driver allocations a frame: 175 at 160, 165 at 320, 158 at 640, 160 at 1000 (215 unmerged).
inline constexpr float kCombinedRegion = 640.0f;

/// Marks a place that needs flat ground around it: a yard of `radius` about its origin.
class Footprint : public eng::Behaviour<Footprint> {
public:
    float radius = 30.0f;
};

/// Marks a strip of flat ground (a river and its banks) of `halfWidth` along `line`, in world space.
class FlatStrip : public eng::Behaviour<FlatStrip> {
public:
    Polyline line;
    float halfWidth = 20.0f;
};

class Landscape : public eng::Behaviour<Landscape> {
public:
    TerrainShape shape;  ///< everything but the flats, which are collected
    /// Where to look for roads, routes and places; the parent object when empty.
    eng::ObjRef level;

    void awake() override;
    bool built() const { return built_; }

private:
    bool built_ = false;
};

} // namespace content::places
