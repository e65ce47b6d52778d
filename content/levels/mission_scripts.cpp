// The mission scripts of the five shapes, each added to a level's environment once the level's
// activities are built and checked against the shape: how many, which kinds, in which order.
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
bool checkShape(LevelBuild& b, const std::string& shape, const std::vector<ActivityKind>& kinds, int messages) {
    // The list may already hold problems from earlier steps of the build, so the result compares
    // the count before and after instead of asking whether the list is empty.
    const size_t before = b.problems.lines.size();
    if (b.activities.size() != kinds.size())
        b.fail("/activities", "the shape " + shape + " needs " + std::to_string(kinds.size()) + " activities, found " +
                                  std::to_string(b.activities.size()));
    // Compares only the positions both sides have. With five kinds and three activities, 0 to 2
    // are checked here and the missing two are told by the count problem above.
    for (size_t i = 0; i < std::min(kinds.size(), b.activities.size()); ++i)
        if (std::string why = checkActivity(kinds[i], b.activities[i]); !why.empty())
            b.fail("/activities/" + std::to_string(i) + "/kind", why + " here (activity " + std::to_string(i) +
                                                                  " of the shape " + shape + ")");
    // A minimum, unlike the activities, whose number must match exactly: extra messages pass.
    if (int(b.messages.size()) < messages)
        b.fail("/messages", "the shape " + shape + " shows " + std::to_string(messages) + " messages, found " +
                                std::to_string(b.messages.size()));
    return b.problems.lines.size() == before;
}

// Registers a builder that runs later, when a level of this shape is built. Each failed check
// returns before the component is added, so the environment gets no script that is half filled in.
template <class Script>
void addScript(KindRegistry& k, const std::string& shape, bool train) {
    k.addScript(shape, [shape, train](LevelBuild& b) {
        if (!checkShape(b, shape, Script::activityKinds(), Script::messageCount())) return;
        eng::WaypointContainer* route = nullptr;
        if (train) {
            auto it = b.routes.find("train");
            if (it == b.routes.end()) {
                b.fail("/routes", "the shape " + shape + " needs a route named \"train\"");
                return;
            }
            route = it->second;
        }
        auto* s = b.env->addComponent<Script>();
        // The manager is searched for in the scene under construction, so it must already be there
        // for `parent` to point at it.
        s->parent = eng::Ref<Level_Manager>(b.scene.findObjectOfType<Level_Manager>());
        if (route) s->_path = eng::Ref<eng::WaypointContainer>(route);
        for (eng::Object* a : b.activities) s->Activities.push_back(eng::ObjRef(a));
        for (eng::Object* d : b.parkedTrains) s->DummyTrain.push_back(eng::ObjRef(d));
        // One flag for each step, all starting false; the length comes from the script itself.
        s->Objectives.assign(size_t(s->stepCount()), false);
        s->Objectives_Text = b.messages;
    });
}

} // namespace

// L1 alone is built without a train, so it needs no route named "train" and its script's `_path`
// is left alone.
void registerMissionScripts(KindRegistry& k) {
    addScript<L1_Script>(k, "L1", false);
    addScript<L2_Script>(k, "L2", true);
    addScript<L3_Script>(k, "L3", true);
    addScript<L4_Script>(k, "L4", true);
    addScript<L5_Script>(k, "L5", true);
}

} // namespace content::levels
