#pragma once
// The long train mission: seven route points and the station stop. The steps are the shape "L3" of the shapes file.
#include "game/level/mission_script.h"

class L3_Script : public eng::Behaviour<L3_Script, MissionScript> {
public:
    L3_Script() { presetShape = "L3"; }
};
