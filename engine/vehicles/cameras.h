#pragma once
// The vehicle package's two camera rigs. Each moves its own object (which carries the render
// camera) late in the frame; switching one on or off is its enable flag, and `target` is the
// object it follows.
#include "engine/core/object.h"

namespace eng {

/// A chase camera behind and above the followed vehicle, smoothed in heading and height.
class VehicleCamera : public Behaviour<VehicleCamera> {
public:
    ObjRef target;
    float distance = 10.0f;        ///< metres behind the target
    float height = 4.0f;           ///< metres above the target
    float lookAtHeight = 1.5f;     ///< the camera looks at this point above the target
    float rotationDamping = 3.0f;  ///< heading catch-up rate, 1/s
    float heightDamping = 2.0f;    ///< height catch-up rate, 1/s
    /// Pulls the camera in front of walls between it and the target.
    bool avoidObstacles = true;

    /// Follows `t` from now on, starting right behind it.
    void setTarget(Object* t);
    /// Jumps to the resting place behind the target (after a teleport or a target change).
    void snap();

    void onEnable() override { needsSnap_ = true; }
    void lateUpdate() override;
    static void describe(Ops<VehicleCamera>& ops);

private:
    float yaw_ = 0.0f;
    float y_ = 0.0f;
    bool needsSnap_ = true;
    ObjRef last_;
};

/// Orbits the target: drag with the mouse (or a finger) to turn around it, the wheel zooms.
class OrbitCamera : public Behaviour<OrbitCamera> {
public:
    ObjRef target;
    float distance = 14.0f;         ///< metres
    float minDistance = 4.0f;
    float maxDistance = 40.0f;
    float yaw = 0.0f;               ///< degrees around the target, 0 = looking along +z
    float pitch = 20.0f;            ///< degrees above the horizon
    float minPitch = -5.0f;
    float maxPitch = 80.0f;
    float xSpeed = 12.0f;           ///< degrees per unit of "Mouse X"
    float ySpeed = 8.0f;            ///< degrees per unit of "Mouse Y"
    float zoomSpeed = 25.0f;        ///< metres per unit of "Mouse ScrollWheel"
    float damping = 10.0f;          ///< catch-up rate of the smoothed orbit, 1/s
    float lookAtHeight = 1.0f;
    /// Orbit only while the primary button (or a finger) is down; otherwise any mouse motion orbits.
    bool requireDrag = true;

    void setTarget(Object* t) { target = ObjRef(t); }
    void onEnable() override;
    void lateUpdate() override;

private:
    float curYaw_ = 0.0f;
    float curPitch_ = 20.0f;
    float curDistance_ = 14.0f;
};

} // namespace eng
