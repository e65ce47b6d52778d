/*
 * Compares the other button's state with the look applied last and recolours only on a change; the
 * starting value -1 makes the first pass apply one.
 */
#include "game/menu/secondary_button_look.h"

#include "engine/ui/graphic.h"

void SecondaryButtonLook::lateUpdate() {
    eng::Object* other = whileShown.get();
    const int quiet = other && other->activeSelf() ? 1 : 0;
    if (quiet == shown_) return;
    shown_ = quiet;
    if (auto* f = face.get()) f->color = quiet ? quietFace : faceColor;
    if (auto* l = lip.get()) l->color = quiet ? quietLip : lipColor;
    if (auto* i = icon.get()) i->color = quiet ? quietText : textColor;
    if (auto* t = label.get()) t->color = quiet ? quietText : textColor;
}
