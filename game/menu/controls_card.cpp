/*
 * Lists each action's keys and rebinds them, with choosing_ as the state: -1 when idle, else the
 * row waiting for a key. Choose() starts the wait and turns off the UI's focus keys;
 * stopChoosing() ends it and turns them on again, and cancelling, binding, resetting and hiding
 * the card all go through it. refresh() reads choosing_, so it comes after each change of state.
 */
#include "game/menu/controls_card.h"

#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace {
void say(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* x = t.get()) x->text = s;
}
} // namespace

void ControlsCard::onEnable() {
    choosing_ = -1;
    say(hint, kHint);
    refresh();
}

void ControlsCard::onDisable() { stopChoosing(); }

void ControlsCard::stopChoosing() {
    // When nothing was being chosen, the UI's focus keys are left alone.
    if (choosing_ < 0) return;
    choosing_ = -1;
    // The keys go back to moving focus.
    if (auto* ui = eng::UiSystem::find()) ui->readFocusKeys = true;
}

void ControlsCard::refresh() {
    const auto actions = game::controlActions();
    for (size_t i = 0; i < keyTexts.size() && i < actions.size(); ++i)
        say(keyTexts[i], int(i) == choosing_ ? "Press a key..." : game::controlKeysText(actions[i]));
}

void ControlsCard::Choose(int row) {
    const auto actions = game::controlActions();
    if (row < 0 || size_t(row) >= actions.size()) return;
    choosing_ = row;
    // Every key is the next binding now, arrows and Space included, until one is pressed.
    eng::UiSystem::get().readFocusKeys = false;
    say(hint, std::string("Press the new key for ") + actions[size_t(row)].label + " (Esc cancels)");
    refresh();
}

void ControlsCard::ResetToDefaults() {
    stopChoosing();
    game::resetControls();
    say(hint, "Every control is back to its default keys.");
    refresh();
}

void ControlsCard::update() {
    if (choosing_ < 0) {
        // Not waiting for a key: the back key closes the card.
        if (eng::Input::getKeyUp(eng::Key::Escape)) object()->setActive(false);
        return;
    }
    const game::ControlAction& action = game::controlActions()[size_t(choosing_)];
    if (eng::Input::getKeyDown(eng::Key::Escape) || eng::Input::anyGamepadButtonDown()) {
        // The release of this same press would otherwise reach the idle branch, where Escape
        // closes the card.
        eng::Input::consumeKey(eng::Key::Escape);
        stopChoosing();
        say(hint, kHint);
        refresh();
        return;
    }
    // If several keys go down in one frame, the first accepted one in enum order is bound. A
    // refused key leaves the card waiting.
    for (int i = 1; i < int(eng::Key::Count); ++i) {
        const eng::Key k = eng::Key(i);
        if (!eng::Input::getKeyDown(k)) continue;
        const game::ControlAction* swapped = nullptr;
        if (!game::rebindControl(action, k, &swapped)) continue; // Tab and Enter stay the menus'
        eng::Input::consumeKey(k);
        stopChoosing();
        std::string line = std::string(action.label) + " is on " + game::keyLabel(k) + " now.";
        // Read after the rebind, so the line names the keys the other action has now; `swapped`
        // stays null when no action gave up the key.
        if (swapped) line += std::string(" ") + swapped->label + " took " + game::controlKeysText(*swapped) + ".";
        say(hint, line);
        refresh();
        return;
    }
}
