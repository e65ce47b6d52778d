/*
 * Copies the main camera's position and yaw; without a main camera the object keeps its last pose.
 */
#include "content/weather/follow_main_camera.h"

#include "engine/render/camera.h"

namespace content {

void FollowMainCamera::lateUpdate() {
    const eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    transform().setPosition(cam->transform().position());
    transform().setEulerAngles({0.0f, cam->transform().eulerAngles().y, 0.0f});
}

} // namespace content
