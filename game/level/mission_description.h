#pragma once
// Writes the chosen level's objective and reward into the briefing's texts every frame. The
// texts and rewards are the roster's, one per level.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "game/state/roster.h"

#include <string>

class MissionDescription : public eng::Behaviour<MissionDescription> {
public:
    static constexpr game::RosterList<std::string, &game::Roster::objectiveTexts> Objective_Text{};
    static constexpr game::RosterList<int, &game::Roster::rewards> rewards{};

    eng::Ref<eng::Text> ObjectiveTextFields;
    eng::Ref<eng::Text> reward;

    void update() override;
};
