#pragma once
// The four trains' own driving and sound: in the order of the carousel and its keys "c1".."c4".
#include "game/audio/ranged_float.h"

#include <memory>

class Zombie_Sounds;

namespace content::trains {

struct TrainTuning {
    float maxSpeed;     ///< route units per second
    float acceleration; ///< per second at full throttle
    float brakeAccel;   ///< braking factor per second
    int wagons;         ///< tank wagons behind the locomotive
    RangedFloat volume; ///< the engine loops' volume range
    RangedFloat pitch;  ///< and pitch range: each train has its own voice
};

/// Tuning of train `index` (0..3; clamped).
const TrainTuning& tuning(int index);
/// The engine sound set of train `index`, shared by every copy of that train.
std::shared_ptr<Zombie_Sounds> soundSet(int index);

} // namespace content::trains
