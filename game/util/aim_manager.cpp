/*
 * Keeps the reticle's state: start() records the line's rest position and the camera's starting
 * angles, update() refreshes the screen position, and Add_Height() and TargetDetect() are
 * operations callable by name. Add_Height() measures against the angles start() stored, and
 * TargetDetect() colours the image start() found. A reference that does not resolve skips its
 * step.
 */
#include "game/util/aim_manager.h"

#include <cmath>

void Aim_Manager::start() {
    if (eng::RectTransform* h = horizontalAim.get()) {
        startPos_HorizontalAim = h->transform().localPosition();
        heightY = startPos_HorizontalAim.y;
        aimImage = h->getComponent<eng::Image>();
    }
    cacheTransform = object();
    if (eng::Camera* c = mainCamera.get()) startAngle = c->transform().eulerAngles();
}

void Aim_Manager::update() {
    eng::RectTransform* h = horizontalAim.get();
    if (!h) return;
    const glm::vec2 p = h->screenPosition();
    // std::round takes halves away from zero: 10.5 becomes 11.
    aimPosition = {std::round(p.x), std::round(p.y)};
}

void Aim_Manager::Add_Height() {
    if (eng::Camera* c = mainCamera.get()) angleDifference = c->transform().eulerAngles() - startAngle;
}

void Aim_Manager::TargetDetect(bool detected) {
    hasTarget = detected;
    if (eng::Image* img = aimImage.get()) img->color = detected ? eng::Color::red() : eng::Color::white();
}

void Aim_Manager::describe(eng::Ops<Aim_Manager>& ops) {
    ops.op("Add_Height", &Aim_Manager::Add_Height);
    ops.op("TargetDetect", &Aim_Manager::TargetDetect);
    ops.field("UpperLimit", &Aim_Manager::UpperLimit);
    ops.field("LowerLimit", &Aim_Manager::LowerLimit);
    ops.field("increment", &Aim_Manager::increment);
}
