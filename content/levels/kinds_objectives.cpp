// Activity kinds of the objective triggers, named as their components: "DetectTrigger",
// "DetectTriggerTag", "DetectTriggerTagSpeed", "DetectTriggerTag_Fail", "DetectTrashTrigger",
// "DetectTriggerParent" (a group, its triggers under "children"), "TrainCheckSetter" and
// "TrainChecker". Their fields are set by name ("tagtoDetect", "HasDirection", "speedLimit",
// "currentSet": "speedSet", "currentCheck": "TurnLeftCheck", ...).
#include "content/levels/level_loader.h"
#include "content/levels/registrations.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/level/detect_trash_trigger.h"
#include "game/level/detect_trigger_parent.h"
#include "game/level/detect_trigger_tag.h"
#include "game/level/detect_trigger_tag_fail.h"
#include "game/level/detect_trigger_tag_speed.h"
#include "game/train/check_kind_codec.h"
#include "game/train/train_check_setter.h"
#include "game/train/train_checker.h"

namespace content::levels {

namespace {

// Failure zones and checkers are no place to lead the player to: placed from data they leave
// the direction arrows alone unless the entry says otherwise, and then the load says so.
template <class T>
eng::Component* keepsArrowsOff(LevelBuild& b, eng::Object* o, const Placement& p) {
    T* t = o->addComponent<T>();
    t->HasDirection = false;
    if (p.entry && p.entry->contains("HasDirection") && (*p.entry)["HasDirection"] == true)
        eng::log(b.file + ": " + p.pointer + "/HasDirection: the arrows will point at this " +
                 std::string(t->typeName()) + ", leading the player into it");
    return t;
}

// "trash": the names of the pieces to clear; each is tagged "Trash" (with all it holds) and
// given a kinematic body if it has none, so it stands until the vehicle comes.
eng::Component* trashZone(LevelBuild& b, eng::Object* o, const Placement& p) {
    std::vector<std::string> names;
    if (!readSetting(b, p, "trash", names)) return nullptr;
    auto* zone = o->addComponent<DetectTrashTrigger>();
    for (size_t i = 0; i < names.size(); ++i) {
        auto it = b.named.find(names[i]);
        if (it == b.named.end()) {
            b.fail(p.pointer + "/trash/" + std::to_string(i), "no piece is named \"" + names[i] + "\"");
            continue;
        }
        eng::Object* piece = it->second;
        std::vector<eng::Object*> todo{piece};
        while (!todo.empty()) {
            eng::Object* x = todo.back();
            todo.pop_back();
            x->tag = "Trash";
            todo.insert(todo.end(), x->children().begin(), x->children().end());
        }
        if (!piece->getComponent<eng::Rigidbody>()) piece->addComponent<eng::Rigidbody>()->isKinematic = true;
        zone->trash.emplace_back(piece);
    }
    return zone;
}

// "children": the group's triggers, in the order they complete, built like activities under it.
eng::Component* group(LevelBuild& b, eng::Object* o, const Placement& p) {
    p.read.insert("children");
    auto* g = o->addComponent<DetectTriggerParent>();
    if (!p.entry || !p.entry->contains("children")) {
        b.fail(p.pointer + "/children", "a group needs its triggers under \"children\"");
        return nullptr;
    }
    // A file must not choose how deep the loader recurses: a few levels of groups is plenty.
    constexpr int kMaxGroupDepth = 8;
    int depth = 0;
    for (size_t at = p.pointer.find("/children/"); at != std::string::npos; at = p.pointer.find("/children/", at + 1))
        ++depth;
    if (depth >= kMaxGroupDepth) {
        b.fail(p.pointer + "/children", "groups nest at most " + std::to_string(kMaxGroupDepth) + " deep");
        return nullptr;
    }
    std::vector<eng::Object*> built;
    buildActivityList(b, (*p.entry)["children"], p.pointer + "/children", o, true, built);
    if (built.empty()) b.fail(p.pointer + "/children", "a group needs at least one trigger");
    return g;
}

} // namespace

void registerObjectiveKinds(KindRegistry& k) {
    k.add<DetectTrigger>("DetectTrigger");
    k.add<DetectTriggerTag>("DetectTriggerTag");
    k.add<DetectTriggerTagSpeed>("DetectTriggerTagSpeed");
    k.add("DetectTriggerTag_Fail", keepsArrowsOff<DetectTriggerTag_Fail>);
    k.add("DetectTrashTrigger", trashZone);
    k.add("DetectTriggerParent", group);
    k.add<TrainCheckSetter>("TrainCheckSetter");
    k.add("TrainChecker", keepsArrowsOff<TrainChecker>);
}

} // namespace content::levels
