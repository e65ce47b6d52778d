/*
 * Leaves only the last active child visible, switching opacity and pointer blocking together,
 * because a card with opacity 0 alone would still be hit by the UI pass.
 */
#include "engine/ui/modal_stack.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace eng {

void ModalStack::lateUpdate() {
    Object* top = nullptr;
    for (Object* c : object()->children())
        if (c->activeSelf()) top = c;
    for (Object* c : object()->children()) {
        auto* group = c->getComponent<CanvasGroup>();
        const bool hidden = c->activeSelf() && c != top;
        if (!group) {
            if (!hidden) continue;
            group = c->addComponent<CanvasGroup>();
        }
        group->alpha = hidden ? 0.0f : 1.0f;
        group->blocksRaycasts = !hidden;
    }
}

} // namespace eng
