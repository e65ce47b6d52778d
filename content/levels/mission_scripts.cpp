// The mission script of a level's shape, added to its environment once the level's activities
// are built and checked against the shape: how many, which kinds, in which order.
#include "content/levels/registrations.h"
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "game/level/l1_script.h"
#include "game/level/l2_script.h"
#include "game/level/l3_script.h"
#include "game/level/l4_script.h"
#include "game/level/l5_script.h"
#include "game/level/level_manager.h"

namespace content::levels {

namespace {

/// Whether the level's activities and messages have the shape; each mismatch is a problem.
bool checkShape(LevelBuild& b, const MissionShape& shape) {
    const size_t before = b.problems.lines.size();
    const std::string& name = shape.name;
    const auto& kinds = shape.activities;
    if (b.activities.size() != kinds.size())
        b.fail("/activities", "the shape " + name + " needs " + std::to_string(kinds.size()) + " activities, found " +
                                  std::to_string(b.activities.size()));
    for (size_t i = 0; i < std::min(kinds.size(), b.activities.size()); ++i)
        if (std::string why = checkActivity(kinds[i], b.activities[i]); !why.empty())
            b.fail("/activities/" + std::to_string(i) + "/kind", why + " here (activity " + std::to_string(i) +
                                                                  " of the shape " + name + ")");
    if (int(b.messages.size()) < shape.messages)
        b.fail("/messages", "the shape " + name + " shows " + std::to_string(shape.messages) + " messages, found " +
                                std::to_string(b.messages.size()));
    return b.problems.lines.size() == before;
}

// The shapes with a preset of their own name; any other shape runs in the plain script.
MissionScript* addScriptFor(eng::Object* env, const std::string& shape) {
    if (shape == "L1") return env->addComponent<L1_Script>();
    if (shape == "L2") return env->addComponent<L2_Script>();
    if (shape == "L3") return env->addComponent<L3_Script>();
    if (shape == "L4") return env->addComponent<L4_Script>();
    if (shape == "L5") return env->addComponent<L5_Script>();
    return env->addComponent<ShapeScript>();
}

} // namespace

void addMissionScript(LevelBuild& b, const MissionShape& shape) {
    if (!checkShape(b, shape)) return;
    eng::WaypointContainer* route = nullptr;
    if (shape.train) {
        auto it = b.routes.find("train");
        if (it == b.routes.end()) {
            b.fail("/routes", "the shape " + shape.name + " needs a route named \"train\"");
            return;
        }
        route = it->second;
    }
    MissionScript* s = addScriptFor(b.env, shape.name);
    s->shape = shape;
    s->parent = eng::Ref<Level_Manager>(b.scene.findObjectOfType<Level_Manager>());
    if (route) s->_path = eng::Ref<eng::WaypointContainer>(route);
    for (eng::Object* a : b.activities) s->Activities.push_back(eng::ObjRef(a));
    for (eng::Object* d : b.parkedTrains) s->DummyTrain.push_back(eng::ObjRef(d));
    s->Objectives.assign(size_t(s->stepCount()), false);
    s->Objectives_Text = b.messages;
}

} // namespace content::levels
