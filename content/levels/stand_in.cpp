/*
 * Registers a trigger that ends the level under "goal" and a simple mission script under "free".
 * The script copies the truck spawn, the activities and the objective text from the level build
 * into a StandInMission, whose start sets the scene through Level_Manager. LevelGoal reports the
 * result to the same manager.
 */
#include "content/levels/stand_in.h"

#include "content/levels/registrations.h"
#include "game/hud/hud_controller.h"
#include "game/level/level_manager.h"

#include <algorithm>

namespace content::levels {

void LevelGoal::describe(eng::Ops<LevelGoal>& ops) {
    ops.field("tags", &LevelGoal::tags);
    ops.field("complete", &LevelGoal::complete);
    ops.field("score", &LevelGoal::score, {0, 100000});
    ops.field("failScenerio", &LevelGoal::failScenerio, {0, 1});
}

void LevelGoal::onTriggerEnter(eng::Collider& other) {
    if (done || std::find(tags.begin(), tags.end(), other.tag()) == tags.end()) return;
    // Set before the manager is looked up, so the goal fires once at most, even when several
    // matching colliders enter or no manager exists.
    done = true;
    if (Level_Manager* lm = Level_Manager::instance()) {
        if (complete) lm->Send_LeveComplete(score, true, -1);
        else lm->LevelEnd(0, false, failScenerio);
    }
}

void StandInMission::start() {
    Level_Manager* lm = Level_Manager::instance();
    if (!lm) return;
    lm->FadeOut();
    if (eng::Object* truck = lm->playerVehicle.get()) {
        if (eng::Object* s = truckSpawn.get()) {
            // Lifts the truck above the spawn point: a spawn at height 2 puts it at 3.05. Without
            // a spawn the truck stays where it is and is only switched on.
            truck->transform.setPosition(s->transform.position() + glm::vec3(0.0f, 1.05f, 0.0f));
            truck->transform.setRotation(s->transform.rotation());
        }
        truck->setActive(true);
    }
    lm->Change_Train_To_Truck();
    if (vHUDController* hud = vHUDController::instance()) hud->SetMessage(objective, 0);
    // Only the first reference that still resolves is switched on and pointed at; the break leaves
    // the later ones untouched.
    for (auto& a : Activities)
        if (eng::Object* o = a.get()) {
            o->setActive(true);
            lm->UpdateDirectionalArrow(a);
            if (eng::Object* marker = lm->Elemental.get()) marker->transform.setPosition(o->transform.position());
            break;
        }
}

void registerStandInContent(PieceRegistry&, KindRegistry& k) {
    k.add<LevelGoal>("goal");
    k.addScript("free", [](LevelBuild& b) {
        auto* m = b.env->addComponent<StandInMission>();
        if (auto it = b.spawns.find("truck"); it != b.spawns.end()) m->truckSpawn = eng::ObjRef(it->second);
        for (eng::Object* a : b.activities) m->Activities.push_back(eng::ObjRef(a));
        m->objective = b.entry.objective;
    });
}

} // namespace content::levels
