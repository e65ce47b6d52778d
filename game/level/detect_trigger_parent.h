#pragma once
// A row of objective triggers that completes in order: the group's own and its active
// descendants' triggers, in hierarchy order. Reaching a later trigger first completes every
// earlier one that was skipped; the group is done when its last trigger completes, and then
// switches its object (and so every child) off.
#include "engine/core/object.h"

#include <vector>

class DetectTrigger;

class DetectTriggerParent : public eng::Behaviour<DetectTriggerParent> {
public:
    bool done = false;
    std::vector<eng::Ref<DetectTrigger>> ChildTransform; ///< filled when the scene starts

    void start() override;
    /// Called by a child that has just completed.
    void Check_Completed(DetectTrigger* trigger);
};
