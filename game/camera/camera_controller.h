#pragma once
// The game's own camera rig: fixed to a marker, smooth follow behind a target, or an orbit
// around it driven by the look axes and the scroll wheel. It sits on the player camera beside
// the vehicle package's chase and orbit cameras; at most one of the three runs at a time.
#include "engine/core/object.h"
#include "engine/input/input.h"

#include <cstdint>

/// Tuning of the orbit mode. Angles in degrees, distances in world units, rates per second.
struct CameraOrbitSettings {
    float distance = 10.0f;        ///< wanted distance; the scroll wheel changes it and it stays changed
    float horizontalSpeed = 5.0f;  ///< degrees of yaw per unit of "Mouse X"
    float verticalSpeed = 2.5f;    ///< degrees of pitch per unit of "Mouse Y"
    float distanceSpeed = 10.0f;   ///< distance per unit of "Mouse ScrollWheel"
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float orbitDamping = 4.0f;
    float distanceDamping = 4.0f;
};

/// Tuning of the smooth-follow mode. Distances in world units, rates per second.
struct CameraSmoothFollowSettings {
    float distance = 10.0f;        ///< horizontal distance behind the target
    float height = 5.0f;           ///< height above the target
    float viewHeightRatio = 0.5f;  ///< the camera looks at this fraction of `height` above the target
    float lookAhead = 0.0f;        ///< ...and this far ahead of it along the camera's heading
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool followVelocity = true;    ///< trail the direction of travel (true) or the target's own heading
    float velocityDamping = 5.0f;
};

class CameraController : public eng::Behaviour<CameraController> {
public:
    enum class Mode : int32_t { Fixed = 0, SmoothFollow = 1, MouseOrbit = 2 };

    Mode mode = Mode::SmoothFollow;
    eng::Ref<eng::Object> target;
    /// Marker whose pose the Fixed mode copies; without one it copies `target`.
    eng::Ref<eng::Object> targetFixedPosition;
    eng::Key changeCameraKey = eng::Key::C;
    CameraOrbitSettings orbitSettings;
    CameraSmoothFollowSettings smoothFollowSettings;

    eng::Ref<eng::Object> m_transform;
    Mode m_prevMode = Mode::SmoothFollow;
    glm::vec3 m_smoothLastPos{0.0f};
    glm::vec3 m_smoothVelocity{0.0f};
    float m_smoothTargetAngle = 0.0f;
    float m_orbitX = 0.0f;
    float m_orbitY = 0.0f;
    float m_orbitDistance = 0.0f;

    void onEnable() override;
    void lateUpdate() override;

    /// For a button: the next mode, placed at once (also while the game is paused).
    void ChangeCamera();
    void ResetCamera();
    /// Puts the camera `orbitSettings.distance` behind the target along world z and restarts
    /// the orbit angles from there.
    void ResetCamToForward();

    void DoFixedCamera();
    void DoSmoothFollow();
    void DoMouseOrbit();
    void ResetSmoothFollow();
    void InitializeMouseOrbit();

    static Mode next(Mode m);
    /// The mode the key or a button moves to: the successor, passing over Fixed while there is
    /// no marker to fix to (copying the target's own pose would put the camera inside it).
    Mode cycled() const;

    static void describe(eng::Ops<CameraController>& ops);

private:
    eng::Transform* cam() const;
    void runModeStep();
};
