#pragma once
// The "Controls" card of the settings: every action with its keys and gamepad controls. Choosing
// an action's keys waits for the next key and binds it (Escape cancels); a key another action
// used is swapped onto that action, never doubled. "Reset to defaults" restores the table.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "game/state/controls.h"

#include <string>
#include <vector>

class ControlsCard : public eng::Behaviour<ControlsCard> {
public:
    /// One row per action of game::controlActions(), in its order: the text showing its keys.
    std::vector<eng::Ref<eng::Text>> keyTexts;
    /// The line under the table: what to do, what just changed.
    eng::Ref<eng::Text> hint;

    /// Waits for a key for the action of row `row`.
    void Choose(int row);
    void ResetToDefaults();
    /// Whether it is waiting for a key.
    bool choosing() const { return choosing_ >= 0; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

    static constexpr const char* kHint = "Choose an action, then press its new key.";

private:
    void stopChoosing();
    void refresh();
    int choosing_ = -1;
};
