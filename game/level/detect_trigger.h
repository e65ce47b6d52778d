#pragma once
// The objective triggers' base: a trigger volume the player must reach. While current it holds
// the level's objective marker and points the direction arrows at itself; the first collider
// tagged "Player" completes it: `done` turns true (once, for good), the "Checkpoint" sound
// plays, the completion event runs and the trigger switches its own object off. The mission
// scripts poll `done`.
//
// Derived triggers change what completes them and a few side effects through the protected
// steps below; the train checks derive from it too.
#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

#include <string>
#include <vector>

class DetectTriggerParent;
class Level_Manager;

class DetectTrigger : public eng::Behaviour<DetectTrigger> {
public:
    bool HasDirection = true;             ///< points the arrows at itself when enabled, off when completed
    bool done = false;                    ///< completed; set once, never cleared
    eng::SceneEvent CompleteEvent;        ///< invoked once on completion
    eng::ObjRef Elemental;                ///< the objective marker taken when enabled, if any
    eng::Ref<DetectTriggerParent> _parent; ///< set by the group when the scene starts

    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    /// Completes the objective; nothing when already done.
    virtual void Check_Completed();
    /// Called by a group that completes a later child first: this one is passed over. By
    /// default it completes as if entered; triggers whose completion acts on the level
    /// (failure zones, checks) override it to only mark themselves done.
    virtual void CompleteSkipped() { Check_Completed(); }

    static void describe(eng::Ops<DetectTrigger>& o) { describeFields(o); }
    /// The fields every member of the family lists for data files.
    template <class S>
    static void describeFields(eng::Ops<S>& o) {
        o.template field<bool>("HasDirection", &S::HasDirection);
    }

protected:
    /// Whether this trigger may react to a contact now: not done and active in the scene.
    bool waiting() const;
    /// Takes the level's objective marker (when there is one) onto this trigger.
    void takeMarker();
    void pointArrows();
    void arrowsOff();
    /// Plays a named 2D effect through the level's audio manager, when there is one.
    static void playSound(std::string_view name);
    /// Marks done and gives back the marker and arrows, then switches off: completion without effects.
    void passOver();

    /// Runs before `done` is set (the train checks apply their rule here).
    virtual void beforeDone() {}
    /// The completion's own effect, between releasing the arrows and the event: "Checkpoint".
    virtual void completionEffect() { playSound("Checkpoint"); }
};

/// Whether `tag` is one of `tags` (exact, case included).
bool tagListed(const std::vector<std::string>& tags, const std::string& tag);
