#pragma once
// The objective banner: plays the button sound when shown and, unless told otherwise, hides
// itself a while later.
#include "engine/core/object.h"

class AudioManager;

class ObjectiveBanner : public eng::Behaviour<ObjectiveBanner> {
public:
    float timeDelay = 3.0f;    ///< scaled seconds shown before it hides itself
    bool timerDisable = true;  ///< hide itself `timeDelay` seconds after being shown
    eng::Ref<AudioManager> audio;

    void onEnable() override;

    static void describe(eng::Ops<ObjectiveBanner>& ops);

private:
    eng::Co hideLater();
};
