/*
 * Polls the offer keys each frame and switches its own object off at the first set one.
 */
#include "game/menu/offer_button.h"

#include "engine/core/object.h"
#include "game/state/progress.h"

bool OfferButton::taken() const {
    for (const auto& k : takenKeys)
        if (game::Progress::flagSet(k)) return true;
    return false;
}

void OfferButton::update() {
    if (taken()) object()->setActive(false);
}
