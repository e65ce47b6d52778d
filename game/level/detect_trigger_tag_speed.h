#pragma once
// A station stop: a listed collider that has entered must stand (nearly) still inside. The
// watched vehicle's speed is its distance moved over the scaled time it took (a tenth of a
// second or more), so the result does not depend on the frame rate, and a paused frame decides
// nothing. On completion the player's train is held at the station; the player's locomotive
// (tag "TrainEngine") running through without stopping fails the level.
#include "game/level/detect_trigger.h"

#include <glm/vec3.hpp>

class DetectTriggerTagSpeed : public eng::Behaviour<DetectTriggerTagSpeed, DetectTrigger> {
public:
    bool HasElemental = true; ///< true: the objective marker is not taken
    std::vector<std::string> tagtoDetect;
    eng::ObjRef _enterTarget;       ///< the object being watched, if any
    glm::vec3 _lastPosition{0.0f};  ///< where it was at the last measurement
    /// At or below this speed (route units per second) the watched vehicle counts as standing.
    /// 12 is 0.2 units a frame at 60 frames a second; a level's station sets its own.
    float standStillSpeed = 12.0f;

    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void onDisable() override;
    /// Measured after the path followers have moved, so distance and frame time belong together.
    void lateUpdate() override;

    static void describe(eng::Ops<DetectTriggerTagSpeed>& o) {
        describeFields(o);
        o.field("HasElemental", &DetectTriggerTagSpeed::HasElemental);
        o.field("tagtoDetect", &DetectTriggerTagSpeed::tagtoDetect);
        o.field("standStillSpeed", &DetectTriggerTagSpeed::standStillSpeed, {0.0, 1e6});
    }

protected:
    void completionEffect() override;

private:
    void watch(eng::Object* o);
    float _elapsed = 0.0f; // scaled seconds since _lastPosition was taken
};
