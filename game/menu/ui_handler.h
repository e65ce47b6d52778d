#pragma once
// The main menu's hub. For now: the key names of the settings store it owns.
#include "engine/core/component.h"

#include <array>
#include <string>

class UI_Handler : public eng::Behaviour<UI_Handler> {
public:
    static inline std::string UnlockedLevels = "unlockedlevel";
    static inline std::array<std::string, 4> unlockedTrucks = {"t1", "t2", "t3", "t4"};
    static inline std::array<std::string, 4> UnlockedCharacters = {"c1", "c2", "c3", "c4"}; // train unlock flags
    static inline std::array<std::string, 4> UnlockedWeapons = {"w1", "w2", "w3", "w4"};
    static inline std::string controlUsed = "controlUsed";
};
