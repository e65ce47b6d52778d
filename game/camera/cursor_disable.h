#pragma once
// Hides the system cursor every frame, for scenes played without a pointer.
#include "engine/core/object.h"

class CursorDisable : public eng::Behaviour<CursorDisable> {
  public:
    void update() override;
};
