/*
 * Links triggers to their group at scene start and lets a completed one pull the earlier ones
 * along. If the third of three is reached first, the first two get CompleteSkipped() and then the
 * group finishes.
 */
#include "game/level/detect_trigger_parent.h"

#include "game/level/detect_trigger.h"

void DetectTriggerParent::start() {
    ChildTransform.clear();
    for (DetectTrigger* t : object()->getComponentsInChildren<DetectTrigger>()) {
        t->_parent = this;
        ChildTransform.emplace_back(t);
    }
}

void DetectTriggerParent::Check_Completed(DetectTrigger* trigger) {
    for (size_t i = 0; i < ChildTransform.size(); ++i) {
        DetectTrigger* child = ChildTransform[i].get();
        if (!child) continue;
        if (child != trigger) {
            child->CompleteSkipped(); // a done child ignores it
            continue;
        }
        if (i + 1 == ChildTransform.size()) {
            done = true;
            object()->setActive(false);
        }
        return;
    }
}
