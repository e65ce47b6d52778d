#pragma once
// An aim reticle: a horizontal and a vertical line over the view; remembers where it started
// and how far the camera has turned since, and turns red while a target is detected.
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Aim_Manager : public eng::Behaviour<Aim_Manager> {
public:
    eng::Ref<eng::RectTransform> verticalAim;
    eng::Ref<eng::RectTransform> horizontalAim;
    eng::Ref<eng::Camera> mainCamera;
    eng::Ref<eng::Canvas> aimCanvas;
    float UpperLimit = 80.0f;
    float LowerLimit = -50.0f;
    bool hasTarget = false;
    /// Screen position of the horizontal line, whole pixels.
    glm::vec2 aimPosition{0.0f};
    eng::Ref<eng::Image> aimImage;
    glm::vec3 startPos_HorizontalAim{0.0f};
    eng::ObjRef cacheTransform;
    float increment = 0.0f;
    float heightY = 0.0f;
    /// Degrees.
    glm::vec3 startAngle{0.0f};
    glm::vec3 angleDifference{0.0f};

    void start() override;
    void update() override;

    void Add_Height();
    void TargetDetect(bool detected);

    static void describe(eng::Ops<Aim_Manager>& ops);
};
