#pragma once
// A carousel's place for one model: the model is built the first time the slot is shown, so the
// menu opens without building every truck and train it could show.
#include "engine/core/object.h"

#include <functional>

class CarouselSlot : public eng::Behaviour<CarouselSlot> {
public:
    /// Builds the model under the slot (scene content); called once.
    std::function<void(eng::Object* slot)> build;

    void onEnable() override {
        if (!build) return;
        auto b = std::move(build);
        build = nullptr;
        b(object());
    }
};
