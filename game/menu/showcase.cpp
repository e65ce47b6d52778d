#include "game/menu/showcase.h"

#include "game/level/level_manager.h"
#include "game/menu/ui_handler.h"
#include "game/state/progress.h"

#include <string>
#include <vector>

namespace {
// The run's choice while it is unlocked; a locked model left on show in a carousel gives way to
// the last unlocked one seen.
int owned(int chosen, const std::vector<std::string>& keys, int lastUnlocked) {
    if (chosen >= 0 && size_t(chosen) < keys.size() && game::Progress::unlocked(keys[size_t(chosen)])) return chosen;
    return lastUnlocked;
}
} // namespace

void Showcase::onEnable() {
    const UI_Handler* ui = UI_Handler::instance();
    show(buildTruck, owned(Level_Manager::truck, UI_Handler::unlockedTrucks.get(), ui ? ui->truckIndex : 0), truck_,
         truckModel_);
    show(buildTrain, owned(Level_Manager::train, UI_Handler::UnlockedCharacters.get(), ui ? ui->shipIndex : 0), train_,
         trainModel_);
}

void Showcase::show(const Builder& build, int index, int& shown, eng::ObjRef& model) {
    if (index == shown && model) return;
    if (!build) return;
    if (eng::Object* old = model.get()) {
        old->setActive(false); // gone from this frame's picture, destroyed at its end
        eng::destroy(old);
    }
    model = eng::ObjRef(build(index, object()));
    shown = index;
}
