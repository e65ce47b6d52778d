#pragma once
// Hands a target to one of the player camera's three rigs (the vehicle package's chase and orbit
// cameras, or the game's CameraController) and switches the other two off, half a second after
// its object is enabled. The last hand-over wins.
#include "engine/core/object.h"
#include "engine/render/camera.h"

#include <cstdint>

enum class CameraType : int32_t { VehicleCamera = 0, VehicleCameraOrbit = 1, CameraController = 2 };

class EnableCamera : public eng::Behaviour<EnableCamera> {
public:
    eng::Ref<eng::Object> _target; ///< the object to follow; its own object when not set
    CameraType _camera = CameraType::VehicleCamera;

    void onEnable() override;
    void SetCamera();

    static void describe(eng::Ops<EnableCamera>& ops);
};

/// Keeps its object turned the same way as the player camera.
class LookAtCamera : public eng::Behaviour<LookAtCamera> {
public:
    eng::Ref<eng::Camera> m_Camera;

    void start() override;
    void update() override;

private:
    void findCamera();
};
