#pragma once
// Train then truck: seven route points and the station stop, then the truck at its spawn
// marker to two destinations. The steps are the shape "L4" of the shapes file.
#include "game/level/mission_script.h"

class L4_Script : public eng::Behaviour<L4_Script, MissionScript> {
public:
    L4_Script() { presetShape = "L4"; }
};
