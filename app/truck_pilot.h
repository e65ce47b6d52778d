#pragma once
// Drives the truck along a planned way: pure-pursuit steering towards a point ahead on the way,
// a speed that falls before bends and towards the end, backing round on full lock when the way
// lies behind, and a short reverse with the wheels turned the other way when the truck is stuck
// against something.
#include <glm/vec2.hpp>

#include <vector>

namespace app {

/// What the truck reports to its driver each frame.
struct TruckState {
    glm::vec2 position{0.0f}; ///< x, z
    glm::vec2 forward{0.0f, 1.0f};
    float speed = 0.0f; ///< m/s along forward, negative backwards
};

/// What the driver asks of the virtual inputs.
struct DriveControls {
    float vertical = 0.0f;
    float horizontal = 0.0f;
    bool brake = false;
};

class TruckPilot {
public:
    // Tuning of the tanker: axle spacing, steering lock and its fade with speed (the vehicle's
    // own), and what the driver allows itself.
    float wheelBase = 4.9f;
    float maxSteerDeg = 32.0f;
    float highSpeedSteerDeg = 7.0f;
    float steerFadeKmh = 70.0f;
    float cruise = 15.0f;    ///< m/s on a straight road
    float cornerSpeed = 5.0f; ///< m/s through a right angle
    float arriveSpeed = 7.0f; ///< m/s when reaching the end of the way
    float decel = 3.0f;       ///< m/s² the driver plans to brake with
    float keepRight = 2.0f;   ///< metres right of the road's middle between the way's ends

    /// Takes a new way to drive (at least one point); the old one is dropped. Away from its two
    /// ends (yards, kerbs, camp gates) the way keeps `keepRight` to the right: its own lane.
    void setWay(const std::vector<glm::vec2>& way);
    const std::vector<glm::vec2>& way() const { return way_; }
    void reserveWay(std::size_t points) { way_.reserve(points); }
    /// How often the truck has backed off so far.
    int recoveries() const { return recoveries_; }
    /// Controls for this frame.
    DriveControls drive(const TruckState& s, float dt);

private:
    glm::vec2 pointAhead(float distance) const;
    float allowedSpeed(float speed) const;

    std::vector<glm::vec2> way_;
    size_t segment_ = 0;     ///< the way's segment the truck is along
    float along_ = 0.0f;     ///< metres along that segment
    float stuckFor_ = 0.0f;  ///< seconds of throttle without moving
    float reverseFor_ = 0.0f; ///< seconds of recovery left
    float reverseSteer_ = 0.0f;
    int recoveries_ = 0;
    float turningBack_ = -1.0f; ///< seconds spent backing round; negative when not
};

} // namespace app
