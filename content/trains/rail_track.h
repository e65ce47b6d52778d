#pragma once
// Railway track along a route: ballast, sleepers and two rails under every segment, so a rail
// route looks like a railway.
namespace eng {
class Object;
class WaypointContainer;
} // namespace eng

namespace content::trains {

/// Track under `route` (its closing segment too when it loops) as one mesh object under
/// `parent`. `leadIn` more units of track run straight on behind the first waypoint, where
/// the player's wagons wait before they roll onto the route.
eng::Object* buildRailTrack(eng::Object* parent, const eng::WaypointContainer& route, float leadIn = 0.0f);

} // namespace content::trains
