/*
 * Cross-fades animator layers to their listed states and passes flag changes on to the animator.
 * awake() finds the animator that the other methods use; until then, or without one, they do
 * nothing. Both automatic starts and the unnamed PlayAnimation() go through startCutscene().
 */
#include "game/util/cutscene_activity.h"

#include <algorithm>

namespace {
constexpr float kFade = 0.1f;

// An animator without a controller counts as having no layers, so startCutscene() fades nothing.
size_t layerCount(const eng::Animator& a) { return a.controller ? a.controller->layers.size() : 0; }
} // namespace

void CutsceneActivity::awake() {
    // Must come before the start below, which returns at once while anim is unset.
    anim = getComponent<eng::Animator>();
    if (atStart) startCutscene();
}

void CutsceneActivity::onEnable() {
    if (atEnable) startCutscene();
}

void CutsceneActivity::startCutscene() {
    eng::Animator* a = anim.get();
    if (!a) return;
    // Layers without a listed state, and names without a layer, are left alone.
    const size_t n = std::min(layerCount(*a), Animation_Name.size());
    // Three layers and two names fade layers 0 and 1 only.
    for (size_t l = 0; l < n; ++l) a->crossFade(Animation_Name[l], kFade, int(l));
}

void CutsceneActivity::PlayAnimation(std::string animationName) {
    eng::Animator* a = anim.get();
    if (!a) return;
    if (!animationName.empty()) {
        if (a->currentState(0) == animationName) a->crossFade(animationName, kFade, 0);
        // A given name never falls through to the listed cut-scene, even when layer 0 was in
        // another state and nothing was faded.
        return;
    }
    if (!Animation_Name.empty() && a->currentState(0) == Animation_Name[0]) startCutscene();
}

void CutsceneActivity::SetBool(std::string _name) {
    if (eng::Animator* a = anim.get()) a->setBool(_name, true);
}

void CutsceneActivity::ResetBool(std::string _name) {
    if (eng::Animator* a = anim.get()) a->setBool(_name, false);
}

void CutsceneActivity::StopAnimation() {
    if (eng::Animator* a = anim.get()) a->rebind();
}

void CutsceneActivity::describe(eng::Ops<CutsceneActivity>& ops) {
    ops.op("PlayAnimation", &CutsceneActivity::PlayAnimation);
    ops.op("SetBool", &CutsceneActivity::SetBool);
    ops.op("ResetBool", &CutsceneActivity::ResetBool);
    ops.op("StopAnimation", &CutsceneActivity::StopAnimation);
    ops.field("Animation_Name", &CutsceneActivity::Animation_Name);
    ops.field("atStart", &CutsceneActivity::atStart);
    ops.field("atEnable", &CutsceneActivity::atEnable);
}
