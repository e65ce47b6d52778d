#pragma once
// A container of pop-ups where only the topmost open one shows: a pop-up opened over another
// hides the one under it (its opacity group goes to 0) until it closes again, so no lower card's
// text ever shows through. The topmost is the last active child, the one drawn last.
#include "engine/core/component.h"

namespace eng {

class ModalStack : public Behaviour<ModalStack> {
public:
    void lateUpdate() override;
};

} // namespace eng
