/*
 * Gives each press of the pause key one effect: it closes the first shown panel in a fixed order
 * or, with none of those shown, toggles the pause through Level_Changer.
 */
#include "game/level/pause_key.h"

#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/ui_system.h"
#include "game/level/level_changer.h"

namespace {
bool shown(const eng::ObjRef& o) { return o.get() && o->activeInHierarchy(); }
bool inside(const eng::Object* o, const eng::Object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
} // namespace

void PauseKey::update() {
    if (!eng::Input::getButtonDown(eng::buttons::Pause)) return;
    Level_Changer* lc = Level_Changer::instance();
    if (!lc) return;
    // Focus held outside `panels` blocks the key; no UI system or no focus scope lets it through.
    // If `panels` is unset, any focus scope blocks it.
    if (auto* ui = eng::UiSystem::find())
        if (eng::FocusScope* s = ui->focusScope(); s && !inside(s->object(), panels.get())) return;
    using R = Level_Changer::RunState;
    // An index past the list gives an empty reference, which shown() reads as hidden.
    auto panel = [&](int i) { return size_t(i) < lc->panels.size() ? lc->panels[size_t(i)] : eng::ObjRef(); };
    // The topmost panel answers.
    if (shown(lc->videoNotAvailablePanel)) lc->videoNotAvailablePanel->setActive(false);
    else if (shown(lc->Pause_OnApplicationResume)) lc->OK_run(lc->Pause_OnApplicationResume);
    else if (shown(panel(Level_Changer::HelpPanel))) lc->OnHelpClick();
    else if (lc->runState() == R::Running || lc->runState() == R::Paused) lc->OnPauseClick();
}
