#pragma once
// A button that offers a store reward outside the store (unlock all trucks, all trains,
// everything): once any of its offer keys reads 1 the offer is taken and the button hides, so it
// never asks for a video that would give nothing.
#include "engine/core/component.h"

#include <string>
#include <vector>

class OfferButton : public eng::Behaviour<OfferButton> {
public:
    std::vector<std::string> takenKeys; ///< offer keys ("item2", "everythingUnlocked" ...)

    bool taken() const;
    void onEnable() override { update(); }
    // The offer can be granted while the button is on screen (its pop-up lies above it).
    void update() override;
};
