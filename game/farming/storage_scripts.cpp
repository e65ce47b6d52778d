/*
 * Remembers the vehicle standing in the trigger volume and sends it a fill request every frame
 * until it leaves; the vehicle's own fill code does the moving.
 */
#include "game/farming/storage_scripts.h"

namespace {
void showSlider(const eng::Ref<eng::Slider>& s, bool on) {
    if (eng::Slider* sl = s.get()) sl->object()->setActive(on);
}
} // namespace

void StorageScripts::start() {
    if (localSlider && !isSupplier) showSlider(localSlider, true);
}

void StorageScripts::onTriggerEnter(eng::Collider& other) {
    if (!object()->activeInHierarchy()) return;
    if (other.compareTag("Tractor")) {
        inTrigger = true;
        enterTransfrom = other.object();
        if (isSupplier) showSlider(localSlider, false);
    } else if (other.compareTag("CombineHarvestor")) {
        inTrigger = true;
        enterTransfrom = other.object();
        if (!isSupplier) showSlider(localSlider, true);
    }
}

void StorageScripts::onTriggerExit(eng::Collider& other) {
    if (!object()->activeInHierarchy()) return;
    // Other colliders that leave must not end the vehicle's filling.
    if (!other.compareTag("Tractor") && !other.compareTag("CombineHarvestor")) return;
    inTrigger = false;
    enterTransfrom.reset();
}

void StorageScripts::update() {
    // In Fill_Percentage a factor of 2 sets the mark 0.5 above the level and steps by 0.2, so
    // repeating the request keeps the mark ahead.
    if (eng::Object* v = enterTransfrom.get()) v->sendMessage("Update_Percentage", isSupplier ? 2.0f : -2.0f, false);
}
