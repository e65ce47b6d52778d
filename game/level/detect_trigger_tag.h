#pragma once
// An objective trigger completed by any collider whose tag is listed.
#include "game/level/detect_trigger.h"

class DetectTriggerTag : public eng::Behaviour<DetectTriggerTag, DetectTrigger> {
public:
    std::vector<std::string> tagtoDetect;

    void onTriggerEnter(eng::Collider& other) override;
    void onDisable() override;

    static void describe(eng::Ops<DetectTriggerTag>& o) {
        describeFields(o);
        o.field("tagtoDetect", &DetectTriggerTag::tagtoDetect);
    }
};
