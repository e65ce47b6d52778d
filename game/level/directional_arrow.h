#pragma once
// A 3D arrow that points at the current objective, turning about the vertical axis only.
#include "engine/core/object.h"

class DirectionalArrow : public eng::Behaviour<DirectionalArrow> {
public:
    eng::ObjRef target; ///< empty until the first UpdateTarget

    /// Stores `target` and switches the arrow on.
    void UpdateTarget(eng::ObjRef target);
    void lateUpdate() override;

    static void describe(eng::Ops<DirectionalArrow>& ops);
};
