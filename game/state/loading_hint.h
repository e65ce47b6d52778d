#pragma once
// The start-up screen's "Loading..." line: its text shows only while the consent panel is
// closed, so a first-time player is never told the game is loading while it waits for them.
#include "engine/core/object.h"

class LoadingHint : public eng::Behaviour<LoadingHint> {
public:
    eng::ObjRef panel; ///< the consent panel

    void start() override { update(); }
    void update() override;
};
