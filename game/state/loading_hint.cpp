/*
 * Switches this object's text off while the panel is active; a missing panel counts as closed.
 */
#include "game/state/loading_hint.h"

#include "engine/ui/graphic.h"

void LoadingHint::update() {
    eng::Object* p = panel.get();
    const bool waiting = p && p->activeInHierarchy();
    if (auto* t = object()->getComponent<eng::Text>()) t->setEnabled(!waiting);
}
