#pragma once
// The truck mission: from the spawn marker (activity 0) through nine destinations
// (activities 1..9); the chosen train waits parked as scenery. The steps are the shape "L1" of the shapes file.
#include "game/level/mission_script.h"

class L1_Script : public eng::Behaviour<L1_Script, MissionScript> {
public:
    L1_Script() { presetShape = "L1"; }
};
