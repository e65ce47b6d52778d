#pragma once
// The train mission: five route points and the station stop. The steps are the shape "L2" of the shapes file.
#include "game/level/mission_script.h"

class L2_Script : public eng::Behaviour<L2_Script, MissionScript> {
public:
    L2_Script() { presetShape = "L2"; }
};
