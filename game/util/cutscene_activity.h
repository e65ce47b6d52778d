#pragma once
// Starts a cut-scene on the animator of its object: each animation layer cross-fades to its
// state of `Animation_Name`, when the scene creates it, when it is enabled, or from an
// animation event.
#include "engine/anim/animator.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

class CutsceneActivity : public eng::Behaviour<CutsceneActivity> {
public:
    /// One state name per animation layer.
    std::vector<std::string> Animation_Name;
    eng::Ref<eng::Animator> anim;
    bool atStart = true;
    bool atEnable = false;

    void awake() override;
    void onEnable() override;

    /// With a name: cross-fades layer 0 to it, only while layer 0 is in that state already.
    /// Without: only while layer 0 is in the first listed state, starts the cut-scene on every layer.
    void PlayAnimation(std::string animationName);
    void SetBool(std::string _name);
    void ResetBool(std::string _name);
    void StopAnimation();

    static void describe(eng::Ops<CutsceneActivity>& ops);

private:
    void startCutscene();
};
