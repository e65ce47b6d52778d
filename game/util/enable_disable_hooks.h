#pragma once
// Runs scene-wired callbacks each time its component is enabled or disabled. The scene's
// `onEnable` and `onDisable` events are the members below: in C++ those names are the engine's
// enable and disable hooks themselves.
#include "engine/core/events.h"
#include "engine/core/object.h"

class EnableDisableHooks : public eng::Behaviour<EnableDisableHooks> {
public:
    eng::SceneEvent onEnableEvent;
    eng::SceneEvent onDisableEvent;

    void onEnable() override { onEnableEvent.invoke(); }
    void onDisable() override { onDisableEvent.invoke(); }
};
