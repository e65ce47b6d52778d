#pragma once
// Writes the chosen level's objective and reward into the briefing's texts every frame. The
// texts and rewards come from the level catalogue, which fills the two tables at start-up.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

#include <array>
#include <string>

class MissionDescription : public eng::Behaviour<MissionDescription> {
public:
    static inline std::array<std::string, 10> Objective_Text{};
    static inline std::array<int, 10> rewards{};

    eng::Ref<eng::Text> ObjectiveTextFields;
    eng::Ref<eng::Text> reward;

    void update() override;
};
