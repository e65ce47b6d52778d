/*
 * Hiding is one-way here: nothing in this class shows the object again, and an empty key list
 * never hides it.
 */
#include "game/menu/offer_button.h"

#include "engine/core/object.h"
#include "engine/storage/settings.h"

bool OfferButton::taken() const {
    for (const auto& k : takenKeys)
        if (eng::Settings::getInt(k, 0) == 1) return true;
    return false;
}

void OfferButton::update() {
    if (taken()) object()->setActive(false);
}
