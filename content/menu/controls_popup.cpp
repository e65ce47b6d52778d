/*
 * Builds the controls pop-up from the list of control actions: column titles, a row for each
 * action, a hint line and two buttons. A ControlsCard component on the pop-up does the work
 * afterwards; the buttons pass a row index or a reset to it, and it holds references to the texts
 * built here. The callbacks keep weak-style references and test them before use, so a click does
 * nothing once the target is gone.
 */
#include "content/menu/controls_popup.h"

#include "content/ui_kit.h"
#include "game/menu/controls_card.h"
#include "game/state/controls.h"

namespace content::menu {

using eng::Color;
using eng::Object;
namespace palette = ui::palette;

Object* buildControlsPopup(Object* popups) {
    const auto actions = game::controlActions();
    // The first row's focus ring stays clear of the column titles above it.
    constexpr float kRow = 36, kTop = -128;
    Object* p = ui::popup(popups, "Controls", {940, 610}, "CONTROLS");
    Object* c = ui::card(p);
    c->getComponent<eng::RectTransform>()->anchoredPosition.y = 40; // clear of the ad banner below
    auto* card = p->addComponent<ControlsCard>();
    ui::TextStyle head;
    head.size = 20;
    head.bold = true;
    head.color = palette::textDim;
    ui::label(c, "ActionCaption", "ACTION", {0, 1}, {280, 30}, {190, -86}, head);
    ui::label(c, "KeysCaption", "KEYS", {0.5f, 1}, {260, 30}, {20, -86}, head);
    ui::label(c, "PadCaption", "GAMEPAD", {1, 1}, {230, 30}, {-160, -86}, head);
    // The table grows with the number of actions while its first row stays at kTop. With 10
    // actions it is 360 high and placed at -290; measured to its middle, that puts its top at -110
    // and the middle of row 0 at -128.
    Object* table = ui::node(c, "Table", {0.5f, 1}, {900, kRow * float(actions.size())},
                             {0, kTop - kRow * float(actions.size()) * 0.5f + kRow * 0.5f});
    ui::TextStyle name;
    name.size = 24;
    name.align = eng::TextAlign::MiddleLeft;
    ui::TextStyle pad = name;
    pad.size = 20;
    pad.color = palette::textDim;
    Object* first = nullptr;
    for (size_t i = 0; i < actions.size(); ++i) {
        const game::ControlAction& a = actions[i];
        Object* row = ui::node(table, a.name, {0.5f, 1}, {900, kRow - 4}, {0, -kRow * (float(i) + 0.5f)});
        ui::label(row, "Action", a.label, {0, 0.5f}, {280, kRow - 6}, {170, 0}, name);
        // The row index is captured by value and is what Choose receives, so it has to match the
        // order of controlActions().
        eng::Button* keys = ui::button(row, "Keys", game::controlKeysText(a), {0.5f, 0.5f}, {260, kRow - 6}, {20, 0},
                                       palette::secondary, [r = eng::Ref<ControlsCard>(card), i] {
                                           if (ControlsCard* x = r.get()) x->Choose(int(i));
                                       }, 22);
        // Added once per row in the same order, so keyTexts[i] is the text on the button that
        // calls Choose(i).
        card->keyTexts.push_back(eng::Ref<eng::Text>(keys->object()->find("Text")->getComponent<eng::Text>()));
        ui::label(row, "Pad", a.pad, {1, 0.5f}, {230, kRow - 6}, {-140, 0}, pad);
        if (!first) first = keys->object();
    }
    ui::TextStyle hint;
    hint.size = 22;
    hint.color = palette::gold;
    card->hint = eng::Ref<eng::Text>(ui::label(c, "Hint", ControlsCard::kHint, {0.5f, 0}, {880, 36}, {0, 112}, hint));
    ui::ButtonStyle reset;
    reset.color = palette::muted;
    reset.fontSize = 24;
    ui::button(c, "Reset", "RESET TO DEFAULTS", {0.5f, 0}, {340, 60}, {-190, 50},
               [r = eng::Ref<ControlsCard>(card)] { if (ControlsCard* x = r.get()) x->ResetToDefaults(); }, reset);
    ui::ButtonStyle done;
    done.color = palette::good;
    done.fontSize = 24;
    // Only hides the pop-up; the object and its card stay, ready to be shown again.
    ui::button(c, "Done", "DONE", {0.5f, 0}, {240, 60}, {190, 50}, [o = eng::ObjRef(p)] {
        if (Object* x = o.get()) x->setActive(false);
    }, done);
    // Focus is given the key button of the first row, or null if there were no actions.
    ui::focusScope(p, {first});
    return p;
}

} // namespace content::menu
