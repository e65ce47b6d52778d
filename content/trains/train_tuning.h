#pragma once
// Each train's own driving and sound, as the roster's vehicles file gives them.
#include "game/state/roster.h"

#include <memory>

class Zombie_Sounds;

namespace content::trains {

using game::TrainTuning;

/// Tuning of train `index` of the roster (brought into range).
const TrainTuning& tuning(int index);
/// The engine sound set of train `index`, shared by every copy of that train.
std::shared_ptr<Zombie_Sounds> soundSet(int index);

} // namespace content::trains
