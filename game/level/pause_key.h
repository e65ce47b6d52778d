#pragma once
// The pause key in a level ("Pause": Escape, P, a gamepad's Start): pauses a running level and
// resumes it from the pause panel, the same operations as the top bar's pause and the panel's
// resume; on another panel it does what that panel's own close or OK does, or nothing.
#include "engine/core/object.h"

class PauseKey : public eng::Behaviour<PauseKey> {
public:
    /// The level's panels: the key answers only while focus is in none of the others' (an ad, the
    /// consent panel over a level has the last word).
    eng::ObjRef panels;

    void update() override;
};
