#pragma once
// A failure zone: a listed collider entering it ends the level as failed (score 0, fail
// scenario 0) two seconds later. It plays no sound and, unless `hasElemental`, leaves the
// objective marker alone.
#include "game/level/detect_trigger.h"

class DetectTriggerTag_Fail : public eng::Behaviour<DetectTriggerTag_Fail, DetectTrigger> {
public:
    std::vector<std::string> tagtoDetect;
    bool hasElemental = false; ///< takes the objective marker while enabled

    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onDisable() override;
    /// A zone passed over by its group never fails the level.
    void CompleteSkipped() override { passOver(); }

    static void describe(eng::Ops<DetectTriggerTag_Fail>& o) {
        describeFields(o);
        o.field("tagtoDetect", &DetectTriggerTag_Fail::tagtoDetect);
        o.field("hasElemental", &DetectTriggerTag_Fail::hasElemental);
    }

protected:
    void completionEffect() override;
};
