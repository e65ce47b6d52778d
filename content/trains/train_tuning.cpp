#include "content/trains/train_tuning.h"

#include "content/audio/sounds.h"
#include "content/vehicles/vehicle_models.h"
#include "game/audio/zombie_sounds.h"

#include <algorithm>
#include <array>

namespace content::trains {

namespace {
int clamped(int index) { return std::clamp(index, 0, vehicles::kTrainCount - 1); }

// The switcher is the easy starter; the express is quick but long to stop; the steam engine is
// slow to pull away and brakes hard; the freight titan is strong and heavy.
const std::array<TrainTuning, vehicles::kTrainCount> kTuning = {{
    {10.0f, 1.0f, 1.0f, 3, {0.7f, 0.85f}, {0.95f, 1.05f}},
    {14.0f, 1.4f, 0.8f, 3, {0.7f, 0.8f}, {1.12f, 1.2f}},
    {9.0f, 0.8f, 1.3f, 3, {0.8f, 0.9f}, {0.8f, 0.86f}},
    {12.0f, 1.2f, 1.1f, 4, {0.85f, 0.95f}, {0.7f, 0.76f}},
}};
} // namespace

const TrainTuning& tuning(int index) { return kTuning[size_t(clamped(index))]; }

std::shared_ptr<Zombie_Sounds> soundSet(int index) {
    static std::array<std::shared_ptr<Zombie_Sounds>, vehicles::kTrainCount> sets;
    auto& s = sets[size_t(clamped(index))];
    if (!s) {
        s = std::make_shared<Zombie_Sounds>();
        s->idle = sounds::trainIdle();
        s->running = sounds::trainRunning();
        s->brake = sounds::trainBrake();
        s->horn = sounds::trainHorn();
        s->volume = tuning(index).volume;
        s->pitch = tuning(index).pitch;
    }
    return s;
}

} // namespace content::trains
