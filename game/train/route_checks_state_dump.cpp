/*
 * Registers a callback that builds a JSON snapshot of the player's train, the HUD prompts and the
 * route triggers. It starts from the level manager's train and the active scene, and yields null
 * when either is missing. Otherwise it copies the train's fields, then the HUD texts that are
 * showing, then walks the whole scene for setters and checkers.
 */
#include "game/train/route_checks_state_dump.h"

#include "engine/core/engine.h"
#include "game/hud/hud_controller.h"
#include "game/level/level_manager.h"
#include "game/train/check_kind_codec.h"
#include "game/train/train.h"
#include "game/train/train_check_setter.h"
#include "game/train/train_checker.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {
// Every component of type T in the scene, switched-off ones included, in hierarchy order.
template <class T>
std::vector<T*> everyOne(eng::Scene& s) {
    std::vector<T*> out;
    for (eng::Object* root : s.rootObjects())
        for (T* t : root->getComponentsInChildren<T>(true)) out.push_back(t);
    return out;
}
} // namespace

void registerRouteChecksStateDump(eng::Engine& engine) {
    engine.addStateSection("route", [] {
        // Nothing is captured: each run looks the objects up again, so no pointer into an earlier
        // level is kept.
        Level_Manager* lm = Level_Manager::instance();
        Train* train = lm ? lm->playerTrain.get() : nullptr;
        eng::Scene* scene = eng::activeScene();
        if (!train || !scene) return nlohmann::json(nullptr);
        nlohmann::json j;
        j["speed"] = train->speed;
        j["speedLimit"] = train->speedLimit;
        j["turnLeft"] = train->turnLeft;
        j["turnRight"] = train->turnRight;
        j["docked"] = train->DockedOnStation;
        // Without a locomotive the distance reads 0, the same as for a locomotive at distance 0.
        eng::PathFollower* loco = train->train.empty() ? nullptr : train->train[0].get();
        j["distance"] = loco ? loco->distance() : 0.0f;
        vHUDController* hud = vHUDController::instance();
        eng::Object* line = hud ? hud->nextCheck.get() : nullptr;
        eng::Text* text = hud ? hud->_nextCheckText.get() : nullptr;
        // The text counts only while its object is active in the hierarchy; a hidden line that
        // still holds old text is reported as null.
        j["nextCheck"] = line && line->activeInHierarchy() && text ? nlohmann::json(text->text) : nlohmann::json(nullptr);
        eng::Object* pop = hud ? hud->PopUp.get() : nullptr;
        eng::Text* popText = hud ? hud->_popUpText.get() : nullptr;
        j["popUp"] = pop && pop->activeInHierarchy() && popText ? nlohmann::json(popText->text) : nlohmann::json(nullptr);
        nlohmann::json setters = nlohmann::json::array(), checkers = nlohmann::json::array();
        for (TrainCheckSetter* s : everyOne<TrainCheckSetter>(*scene))
            setters.push_back({{"set", trainSetName(s->currentSet)}, {"done", s->done}});
        for (TrainChecker* c : everyOne<TrainChecker>(*scene))
            checkers.push_back({{"check", trainChecksName(c->currentCheck)}, {"done", c->done}});
        j["setters"] = std::move(setters);
        j["checkers"] = std::move(checkers);
        return j;
    });
}

} // namespace game
