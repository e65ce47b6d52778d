#pragma once
// Two orientation helpers: `Look` keeps an object facing a target; `LookAtCamera` keeps an
// object turned the same way as the player camera (labels and sprites in the world).
#include "engine/core/object.h"

class Look : public eng::Behaviour<Look> {
public:
    eng::Ref<eng::Object> Target;
    eng::Ref<eng::Object> mTransform; ///< its own object, taken when the scene starts

    void start() override;
    void lateUpdate() override;
};
