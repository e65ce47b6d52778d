#pragma once
// Four stat bars (hit points, armour, speed, turning) that ease toward the stats of the vehicle
// on show, and the rotation of preview points for the weapon branch.
#include "engine/core/component.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Slider;
}

struct WeaponDetails {
    std::string name;
    std::string specialisedName;
    float Hp = 0;
    float Armor = 0;
    float Speed = 0;
    float Turn = 0;
};

class WeaponSelection : public eng::Behaviour<WeaponSelection> {
public:
    bool isTruck = true; // true: follows the chosen truck; false: the chosen train
    std::vector<eng::ObjRef> weapons; // only its length is used
    std::vector<eng::ObjRef> points;
    int currentIndex = 0;
    std::array<eng::Ref<eng::Slider>, 4> details; // 0 hit points, 1 armour, 2 speed, 3 turning
    std::vector<WeaponDetails> weaponDetails;

    static void describe(eng::Ops<WeaponSelection>& ops) {
        ops.op("NextCharacter", &WeaponSelection::NextCharacter);
        ops.op("PrevCharacter", &WeaponSelection::PrevCharacter);
    }

    void update() override;
    void NextCharacter();
    void PrevCharacter();
};
