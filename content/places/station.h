#pragma once
// A railway station beside a straight stretch of line: a raised platform with a canopy, the
// station building, a forecourt for road vehicles and two sidings with buffer stops. The main
// line runs along z through the origin; everything else lies to its +x side except the sidings.
#include <glm/vec3.hpp>

#include <string>

namespace eng {
class Object;
}

namespace content::places {

/// Half length of the platform along the line.
inline constexpr float kPlatformHalfLength = 55.0f;
/// Where a train parks on the first siding (its front end), in the station's space.
inline constexpr glm::vec3 kSidingParking{-5.5f, 0.0f, 30.0f};
/// The forecourt where trucks stop and start, in the station's space (facing +z).
inline constexpr glm::vec3 kStationForecourt{32.0f, 0.0f, 0.0f};

/// A station whose boards carry `name` (none: plain boards); `snowOnRoofs` whitens its roofs.
eng::Object* buildStation(eng::Object* parent, const std::string& name = {}, bool snowOnRoofs = false);

} // namespace content::places
