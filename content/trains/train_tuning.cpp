/*
 * Looks up each train's tuning in the roster and keeps one engine sound set per train, built from
 * that tuning.
 */
#include "content/trains/train_tuning.h"

#include "content/audio/sounds.h"
#include "game/audio/zombie_sounds.h"
#include "game/state/roster.h"

#include <algorithm>
#include <map>

namespace content::trains {

const TrainTuning& tuning(int index) {
    static const TrainTuning standIn;
    const auto& trains = game::roster().trains;
    if (trains.empty()) return standIn;
    return trains[size_t(std::clamp(index, 0, int(trains.size()) - 1))].tuning;
}

std::shared_ptr<Zombie_Sounds> soundSet(int index) {
    // One set per train, shared by every copy of it; made again when another roster retuned it.
    static std::map<int, std::shared_ptr<Zombie_Sounds>> sets;
    const TrainTuning& t = tuning(index);
    auto& s = sets[index];
    auto same = [](const RangedFloat& a, const RangedFloat& b) { return a.minValue == b.minValue && a.maxValue == b.maxValue; };
    if (!s || !same(s->volume, t.volume) || !same(s->pitch, t.pitch)) {
        // A new object replaces the old one in the map instead of being changed in place, so
        // trains already holding the old set keep its values.
        s = std::make_shared<Zombie_Sounds>();
        s->idle = sounds::trainIdle();
        s->running = sounds::trainRunning();
        s->brake = sounds::trainBrake();
        s->horn = sounds::trainHorn();
        s->volume = t.volume;
        s->pitch = t.pitch;
    }
    return s;
}

} // namespace content::trains
