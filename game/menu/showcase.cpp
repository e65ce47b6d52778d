#include "game/menu/showcase.h"

#include "engine/storage/settings.h"
#include "game/level/level_manager.h"
#include "game/menu/ui_handler.h"

#include <array>
#include <string>

namespace {
// The run's choice while it is unlocked; a locked model left on show in a carousel gives way to
// the last unlocked one seen.
int owned(int chosen, const std::array<std::string, 4>& keys, int lastUnlocked) {
    if (chosen >= 0 && size_t(chosen) < keys.size() && eng::Settings::getInt(keys[size_t(chosen)], 0) == 1) return chosen;
    return lastUnlocked;
}
} // namespace

void Showcase::onEnable() {
    const UI_Handler* ui = UI_Handler::instance();
    show(buildTruck, owned(Level_Manager::truck, UI_Handler::unlockedTrucks, ui ? ui->truckIndex : 0), truck_,
         truckModel_);
    show(buildTrain, owned(Level_Manager::train, UI_Handler::UnlockedCharacters, ui ? ui->shipIndex : 0), train_,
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
