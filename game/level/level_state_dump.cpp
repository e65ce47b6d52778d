/*
 * Registers a "level" section whose callback reads the live level objects each time it runs and
 * changes none of them. The section grows with what exists: null without a Level_Manager, the
 * manager and HUD values with one, and the run, panels and result once a Level_Changer is there
 * too.
 */
#include "game/level/level_state_dump.h"

#include "engine/core/engine.h"
#include "game/hud/hud_controller.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <nlohmann/json.hpp>

namespace game {

void registerLevelStateDump(eng::Engine& engine) {
    engine.addStateSection("level", [] {
        nlohmann::json j = nlohmann::json::object();
        Level_Manager* lm = Level_Manager::instance();
        // The null is wrapped so that all returns of the lambda have the same type.
        if (!lm) return nlohmann::json(nullptr); // not in a level
        j["level"] = Level_Manager::levels;
        j["problems"] = lm->levelProblems;
        // The key is left out when no environment is active; if several are, the highest index is
        // reported.
        for (size_t i = 0; i < lm->env_Objects.size(); ++i)
            if (eng::Object* e = lm->env_Objects[i].EnvObject.get(); e && e->activeSelf()) j["environment"] = int(i);
        j["driving"] = lm->drivenPanel() == 1 ? "train" : "truck";
        j["endRequested"] = lm->levelEndClaimed();
        // The HUD's line telling why the level failed, as shown.
        vHUDController* hud = vHUDController::instance();
        eng::Object* failed = hud ? hud->failedCheck.get() : nullptr;
        eng::Text* failedText = hud ? hud->_failedCheckText.get() : nullptr;
        j["failure"] = failed && failed->activeInHierarchy() && failedText ? nlohmann::json(failedText->text)
                                                                          : nlohmann::json(nullptr);
        Level_Changer* lc = Level_Changer::instance();
        // Without the level flow the keys from "state" onwards are absent, not null.
        if (!lc) return j;
        j["state"] = Level_Changer::runStateName(lc->runState());
        j["timeLeft"] = Level_Manager::time;
        j["levelTime"] = lc->levelTime;
        nlohmann::json shown = nlohmann::json::array();
        auto add = [&](const eng::ObjRef& r) {
            // A panel that is on but sits under a hidden parent is not listed, because the player
            // cannot see it.
            if (eng::Object* o = r.get(); o && o->activeInHierarchy()) shown.push_back(o->name);
        };
        for (const auto& p : lc->panels) add(p);
        for (const eng::ObjRef* r : {&lc->timeOverPanel, &lc->videoNotAvailablePanel, &lc->Pause_OnApplicationResume,
                                     &lc->loadingImage})
            add(*r);
        j["panels"] = std::move(shown);
        const auto s = lc->runState();
        // Scores and stars are reported only in the two end states; in any other state "result" is
        // null.
        if (s == Level_Changer::RunState::Completed || s == Level_Changer::RunState::Failed) {
            j["result"] = {{"completed", s == Level_Changer::RunState::Completed},
                           {"score", lc->resultScore()},
                           {"failScenerio", lc->resultFailScenario()},
                           {"stars", lc->resultStars()}};
            // The failed panel's reason as shown.
            nlohmann::json reason = nullptr;
            // If several reasons are visible, the last in the list is kept; with none, the reason
            // stays null.
            for (const auto& r : lc->LevelFailedScenerios)
                if (eng::Object* o = r.get(); o && o->activeInHierarchy())
                    if (auto* t = o->getComponent<eng::Text>()) reason = t->text;
            j["result"]["reason"] = std::move(reason);
        } else
            j["result"] = nullptr;
        return j;
    });
}

} // namespace game
