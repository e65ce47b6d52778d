/*
 * Copies the chosen level's entries from the two tables into the briefing, assigning a text only
 * when it differs; checkedLevel() keeps the index in range.
 */
#include "game/level/mission_description.h"

#include "engine/core/math.h"
#include "game/level/level_manager.h"

void MissionDescription::update() {
    const int l = Level_Manager::checkedLevel();
    if (eng::Text* t = ObjectiveTextFields.get(); t && t->text != Objective_Text[size_t(l)])
        t->text = Objective_Text[size_t(l)];
    if (eng::Text* t = reward.get()) {
        std::string r = eng::formatDigits(rewards[size_t(l)], 4); // short: no allocation
        if (t->text != r) t->text = std::move(r);
    }
}
