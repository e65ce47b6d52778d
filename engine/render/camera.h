#pragma once
// Cameras: a perspective view from their object's position and rotation (looking along +z).
// Screen points are pixels from the screen's bottom-left corner; z is the distance in front.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace eng {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour<Camera> {
public:
    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor = Color::rgb8(49, 77, 121);
    /// Cameras draw in increasing depth order; a later one draws over an earlier one.
    float depth = 0.0f;
    /// Viewport as fractions of the screen: x, y (from bottom-left), width, height.
    glm::vec4 rect{0, 0, 1, 1};
    /// Bit i set = objects on layer i are drawn.
    uint32_t cullingMask = 0xffffffffu;

    /// The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    /// Every enabled camera of the active scene, in drawing order.
    static std::vector<Camera*> allCameras();

    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    /// `screen.z` is the distance in front of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    Ray screenPointToRay(const glm::vec2& screen) const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    /// Viewport in pixels: x, y, width, height.
    glm::ivec4 pixelRect() const;
    float aspect() const;

    void onEnable() override;
    void onDisable() override;
};

enum class LightType { Directional, Point, Spot };

class Light : public Behaviour<Light> {
public:
    LightType type = LightType::Directional;
    Color color = Color::rgb8(255, 244, 214);
    float intensity = 1.0f;

    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
