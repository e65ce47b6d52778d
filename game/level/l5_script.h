#pragma once
// Train then truck: five route points and the station stop, then the truck at its spawn
// marker to three destinations. The steps are the shape "L5" of the shapes file.
#include "game/level/mission_script.h"

class L5_Script : public eng::Behaviour<L5_Script, MissionScript> {
public:
    L5_Script() { presetShape = "L5"; }
};
