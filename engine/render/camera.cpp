/*
 * Finds the active cameras and converts points between the world, a camera's viewport and the
 * screen. Cameras and lights register with the RenderSystem when enabled and leave it when
 * disabled, and the static lookups read that list. The conversions share viewMatrix,
 * projectionMatrix and pixelRect, so a change to one of these affects both directions.
 */
#include "engine/render/camera.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace eng {

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::find();
    if (!rs) return nullptr;
    const auto& cams = rs->cameras();
    for (Camera* c : cams)
        if (c->object()->compareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* rs = RenderSystem::find();
    return rs ? rs->cameras() : std::vector<Camera*>{};
}

glm::ivec4 Camera::pixelRect() const {
    // Adding 0.5 rounds to the nearest pixel. Width and height are kept at 1 or more, so aspect()
    // and screenPointToRay() never divide by zero.
    const glm::vec2 s = Screen::size();
    return {int(rect.x * s.x + 0.5f), int(rect.y * s.y + 0.5f), std::max(1, int(rect.z * s.x + 0.5f)),
            std::max(1, int(rect.w * s.y + 0.5f))};
}

float Camera::aspect() const {
    glm::ivec4 r = pixelRect();
    return float(r.z) / float(r.w);
}

glm::mat4 Camera::viewMatrix() const {
    // World from camera is translate * rotate (scale is ignored); the view is its inverse.
    const Transform& t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    return perspectiveProjection(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 v = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * v;
    float w = clip.w != 0 ? clip.w : 1e-6f;
    // Maps -1..1 to 0..1 across the viewport. z is the view-space depth in metres, not the clip
    // depth, as screenToWorldPoint expects.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 vp = worldToViewportPoint(world);
    glm::ivec4 r = pixelRect();
    return {r.x + vp.x * r.z, r.y + vp.y * r.w, vp.z};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    glm::ivec4 r = pixelRect();
    // Undoes worldToScreenPoint: in a viewport 800 pixels wide starting at 0, x = 400 gives 0 and
    // x = 800 gives 1.
    glm::vec2 ndc{(screen.x - r.x) / r.z * 2.0f - 1.0f, (screen.y - r.y) / r.w * 2.0f - 1.0f};
    glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
    Ray ray;
    ray.origin = a; // on the near plane
    ray.direction = glm::normalize(b - a);
    return ray;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    Ray ray = screenPointToRay({screen.x, screen.y});
    // screen.z is the depth along the camera's forward axis, not along the ray.
    glm::vec3 fwd = transform().forward();
    glm::vec3 eye = transform().position();
    float along = glm::dot(ray.direction, fwd);
    // Divides the remaining depth by the ray's forward share. For depth 10, a near plane at 0.3
    // and along = 0.5, t = 9.7 / 0.5 = 19.4. A ray perpendicular to forward stays at its origin.
    float t = along != 0 ? (screen.z - glm::dot(ray.origin - eye, fwd)) / along : 0.0f;
    return ray.origin + ray.direction * t;
}

void Camera::onEnable() { RenderSystem::get().add(this); }
void Camera::onDisable() {
    if (auto* rs = RenderSystem::find()) rs->remove(this);
}

void Light::onEnable() { RenderSystem::get().add(this); }
void Light::onDisable() {
    if (auto* rs = RenderSystem::find()) rs->remove(this);
}

} // namespace eng
