/*
 * Eases four sliders toward the stats of the chosen vehicle, and rotates the preview points in
 * step with a weapon index. The update reads the truck or train index from Level_Manager each
 * frame, while the two step methods write their index back to it.
 */
#include "game/menu/weapon_selection.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "game/level/level_manager.h"

void WeaponSelection::update() {
    currentIndex = isTruck ? Level_Manager::truck : Level_Manager::train;
    if (currentIndex < 0 || size_t(currentIndex) >= weaponDetails.size()) return;
    const WeaponDetails& d = weaponDetails[size_t(currentIndex)];
    const float stats[4] = {d.Hp, d.Armor, d.Speed, d.Turn};
    // A share of the remaining gap, not a fixed step: at 0.02 s per frame t is 0.04, so a bar at
    // 50 heading for 100 moves to 52.
    const float t = 2.0f * eng::Time::deltaTime();
    for (size_t i = 0; i < details.size(); ++i)
        if (eng::Slider* s = details[i].get()) s->setValue(eng::math::lerp(s->value(), stats[i], t));
}

void WeaponSelection::NextCharacter() {
    const size_t n = points.size();
    if (n > 1) {
        // Saved before the shift overwrites the last slot; A B C becomes C A B.
        eng::ObjRef last = points[n - 1];
        for (size_t i = n - 1; i > 0; --i) {
            points[i] = points[i - 1];
            eng::log(std::to_string(i - 1) + "  " + std::to_string(i));
        }
        points[0] = last;
        eng::log(std::to_string(n - 1) + "  0");
    }
    const int count = int(weapons.size());
    if (count == 0) return;
    currentIndex = (currentIndex + 1) % count;
    Level_Manager::weapons = currentIndex;
}

void WeaponSelection::PrevCharacter() {
    const size_t n = points.size();
    if (n > 1) {
        eng::ObjRef first = points[0];
        for (size_t i = 0; i + 1 < n; ++i) {
            points[i] = points[i + 1];
            eng::log(std::to_string(i + 1) + "  " + std::to_string(i));
        }
        points[n - 1] = first;
        eng::log("0  " + std::to_string(n - 1));
    }
    const int count = int(weapons.size());
    if (count == 0) return;
    // The remainder keeps the sign in C++: from 0 of 4, -1 % 4 is -1, and adding the count gives
    // 3.
    currentIndex = (currentIndex - 1) % count;
    if (currentIndex < 0) currentIndex += count;
    Level_Manager::weapons = currentIndex;
}
