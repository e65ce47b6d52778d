#pragma once
// Roads and railway lines laid along ground polylines, cut into pieces of about a hundred
// units so the renderer can leave out what the camera does not see.
#include "content/places/polyline.h"

namespace eng {
class Object;
}

namespace content::places {

/// Height of the road surface above the ground.
inline constexpr float kRoadSurface = 0.04f;

/// The longest road a level may lay, in units: beyond it the builder's work has no useful bound.
inline constexpr float kMaxRoadLength = 20000.0f;

/// An asphalt road of `width` along `centre` (rounded corners already applied), with edge
/// lines and a dashed centre line; drawn only, the ground under it carries the vehicles.
eng::Object* buildRoad(eng::Object* parent, const Polyline& centre, float width);

/// A river of `width` along `centre` (corners already rounded) with muddy banks; it marks the
/// ground along it flat (a FlatStrip) so the hills keep clear of it.
eng::Object* buildRiver(eng::Object* parent, const Polyline& centre, float width);

/// A low bridge at the origin of `parent`, along z: a deck `length` by `width` just under the
/// road or rails that cross on it, steel girders and railings at its sides, stone abutments.
eng::Object* buildBridge(eng::Object* parent, float length, float width);

/// A railway track (ballast, sleepers and two rails) along `line`.
eng::Object* buildRails(eng::Object* parent, const Polyline& line);

} // namespace content::places
