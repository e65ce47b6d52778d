/*
 * Shows, updates and hides the gameplay display's widgets as other game code calls in, with
 * coroutines for the timed parts and per-frame updates for the pop-up and the fade text. Banners
 * and counters live in slots whose `used` flag says whether a slot is taken; a coroutine that has
 * waited looks its slot up again by index. A pop-up holds for two seconds and then lasts only
 * while something asks for it in each frame. ShowFailure sets a flag that is not reset here, and
 * from then on banners, route checks and pop-ups are refused.
 */
#include "game/hud/hud_controller.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/train/overspeed.h"

#include <algorithm>

namespace {
constexpr const char* kAnimate = "Animate";

void setAnimate(const eng::Ref<eng::Animator>& a, bool on) {
    if (eng::Animator* an = a.get()) an->setBool(kAnimate, on);
}
void setText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* tx = t.get()) tx->text = s;
}
void setActive(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* ob = o.get()) ob->setActive(on);
}
} // namespace

vHUDController* vHUDController::instance() { return eng::cachedInstance(instance_); }

void vHUDController::describe(eng::Ops<vHUDController>& ops) {
    // EnablePopUp and DisablePopUp start and stop this coroutine by the same string, so a rename
    // has to change all three places.
    ops.co<float>("SimpleDelay", &vHUDController::SimpleDelay);
    ops.op<int>("ClearMessage", &vHUDController::ClearMessage);
    ops.op("ClearAll_Count", &vHUDController::ClearAll_Count);
    ops.op<std::string>("EnablePopUp", &vHUDController::EnablePopUp);
    ops.op("DisablePopUp", &vHUDController::DisablePopUp);
    ops.op<bool>("SwitchSpeed", &vHUDController::SwitchSpeed);
    ops.op<bool>("MachineReady", &vHUDController::MachineReady);
    ops.op<bool>("MachineMounted", &vHUDController::MachineMounted);
    ops.op<int>("VehicleSelection_Pressed", &vHUDController::VehicleSelection_Pressed);
    ops.op("StartCinematics", &vHUDController::StartCinematics);
    ops.op("EndCinematics", &vHUDController::EndCinematics);
    ops.op("Disable_Hud", &vHUDController::Disable_Hud);
    ops.op("Enable_Hud", &vHUDController::Enable_Hud);
    ops.op<std::string>("ShowText", &vHUDController::ShowText);
}

// Returns null and logs when the index is outside the list. The pointer goes straight into the
// vector, so use it at once and never keep it across a wait.
Message* vHUDController::slot(std::vector<Message>& list, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        eng::log(std::string("HUD: no ") + what + " slot " + std::to_string(index) + " (the scene has " +
                 std::to_string(list.size()) + ")");
        return nullptr;
    }
    return &list[static_cast<size_t>(index)];
}

// A train level hands its train over before the HUD's first frame: the truck is only the default.
void vHUDController::start() {
    VehicleSelection_Pressed(shownVehicle_);
    // The texts that change in play keep room for the longest, so showing one allocates nothing.
    for (std::string& t : bannerTexts_) t.reserve(kTextRoom);
    for (Message& m : banners)
        if (eng::Text* t = m.msg.get()) t->text.reserve(kTextRoom);
    for (const eng::Ref<eng::Text>* r : {&_nextCheckText, &_popUpText, &_failedCheckText, &CurrentSpeed, &TargetSpeed})
        if (eng::Text* t = r->get()) t->text.reserve(kTextRoom);
}

void vHUDController::VehicleSelection_Pressed(int currentVehicle) {
    // Stored before any check, so that start() applies the latest choice again. An index outside
    // the lists switches every indicator off and leaves the old sprite in place.
    shownVehicle_ = currentVehicle;
    for (size_t i = 0; i < vehicleSelection.size(); ++i)
        setActive(vehicleSelection[i], static_cast<int>(i) == currentVehicle);
    eng::Object* cv = changeVehicle.get();
    if (!cv) return;
    if (currentVehicle < 0 || currentVehicle >= static_cast<int>(vehicleSprites.size())) {
        eng::log("HUD: no vehicle sprite " + std::to_string(currentVehicle));
        return;
    }
    if (auto* img = cv->getComponent<eng::Image>()) img->sprite = vehicleSprites[static_cast<size_t>(currentVehicle)];
}

// Banners.

void vHUDController::SetMessage(const std::string& msg, int index) {
    if (failureShown_) return; // a failed level announces nothing further
    Message* m = slot(banners, index, "banner");
    if (!m) return;
    // The slot is getting a new text, so TurnEnded must not clear it any more, unless this banner
    // was set in the frame of TurnAnnounced and so belongs to the turn itself.
    if (turnBanner_ == index) turnBanner_ = -1;
    if (turnAnnounced_ == eng::Time::frameCount()) turnBanner_ = index;
    // `used` turns true only when showBanner has written its text, so this branch is for a banner
    // already on screen. It hides that banner, and all shown counters with it, before the new text
    // arrives a second later.
    if (m->used) {
        ClearAll_Count();
        ClearMessage(index);
    }
    // Held in one of a few strings that keep their room (banners arrive a second apart at most).
    const std::size_t held = nextBannerText_++ % bannerTexts_.size();
    // The coroutine gets the index of the string, not a copy. With four strings the fifth call
    // writes over the first, so at most four banners may be waiting at once.
    bannerTexts_[held].assign(msg);
    startCoroutine(showBanner(held, index));
}

eng::Co vHUDController::showBanner(std::size_t held, int index) {
    co_await eng::wait(1.0);
    // The slot vector belongs to the scene and may have been edited: look it up afresh.
    if (index >= static_cast<int>(banners.size())) co_return;
    Message& m = banners[static_cast<size_t>(index)];
    setText(m.msg, bannerTexts_[held]);
    setAnimate(m.anim, true);
    m.used = true;
}

void vHUDController::ClearMessage(int index) {
    Message* m = slot(banners, index, "banner");
    if (!m) return;
    setText(m->msg, "DONE");
    setAnimate(m->anim, false);
    m->used = false;
}

// Counters.

void vHUDController::ShowCount(int /*id*/, int count, int totalCount, int index, bool show) {
    Message* m = slot(counter, index, "counter");
    if (!m) return;
    if (show) {
        m->count = count;
        m->totalCount = totalCount;
        startCoroutine(counterSequence(count, totalCount, index));
    } else if (m->used) {
        // The flag must drop before the call, because ClearCount leaves a slot that is still in
        // use on screen.
        m->used = false;
        ClearCount(index);
    }
}

// The first call for a free slot shows it and waits a second before writing; calls made while the
// slot is in use write at once. Reaching the total, say 3 of 3, frees the slot, leaves the text
// readable for one more second and then hides it, unless a new count has taken the slot by then.
eng::Co vHUDController::counterSequence(int count, int totalCount, int index) {
    auto at = [this, index]() -> Message* {
        return index < static_cast<int>(counter.size()) ? &counter[static_cast<size_t>(index)] : nullptr;
    };
    Message* m = at();
    if (!m) co_return;
    if (!m->used) {
        if (eng::Animator* a = m->anim.get()) a->object()->setActive(true);
        setAnimate(m->anim, true);
        m->used = true;
        co_await eng::wait(1.0);
        if (!(m = at())) co_return;
        // A later call may have written a newer count meanwhile; never step back to ours.
        count = m->count;
        totalCount = m->totalCount;
    }
    setText(m->msg, eng::formatDigits(count, 2) + "/" + eng::formatDigits(totalCount, 2));
    if (count < totalCount) co_return;
    // If the slot was cleared during the wait, or another sequence already reached the total, the
    // flag is false and the hiding is already taken care of.
    if (m->used) {
        m->used = false;
        co_await eng::wait(1.0);
        ClearCount(index);
    }
}

void vHUDController::ClearCount(int index) {
    if (index < 0 || index >= static_cast<int>(counter.size())) return;
    Message& m = counter[static_cast<size_t>(index)];
    // A slot taken again in the meantime stays shown.
    if (!m.used) setAnimate(m.anim, false);
}

void vHUDController::ClearAll_Count() {
    for (Message& m : counter) {
        if (!m.used) continue;
        setAnimate(m.anim, false);
        m.used = false;
    }
}

// Speed read-out and pop-up.

void vHUDController::UpdateSpeed(float speed, float speedLimit) {
    const bool over = overspeed(speed, speedLimit);
    if (eng::Text* t = CurrentSpeed.get()) {
        t->text = eng::formatDigits(speed, 3);
        t->color = over ? overSpeedColor : speedOkColor;
    }
    setText(TargetSpeed, eng::formatDigits(speedLimit, 3));
    setActive(overSpeedWarning, over);
    // Asking again on every call while over the limit keeps the line up beyond its two seconds,
    // since even a refused request refreshes `popUpAsked_`.
    if (over) EnablePopUp("OverSpeeding");
}

void vHUDController::ShowNextCheck(const std::string& text, int icon, bool failing) {
    if (failureShown_) return;
    setActive(nextCheck, true);
    if (eng::Text* t = _nextCheckText.get()) {
        t->text = text;
        t->color = failing ? overSpeedColor : nextCheckColor;
    }
    // An icon index outside the list keeps the previous sprite.
    if (eng::Image* img = _nextCheckIcon.get())
        if (icon >= 0 && icon < static_cast<int>(nextCheckIcons.size())) img->sprite = nextCheckIcons[size_t(icon)];
    setActive(nextCheckWarning, failing);
}

void vHUDController::HideNextCheck() { setActive(nextCheck, false); }

namespace {
constexpr const char* kTurnLeft = "Turn Left";
constexpr const char* kTurnRight = "Turn Right";
} // namespace

void vHUDController::UpdateLeftTurn(bool _turn) {
    if (_turn) EnablePopUp(kTurnLeft);
}

void vHUDController::UpdateRightTurn(bool _turn) {
    if (_turn) EnablePopUp(kTurnRight);
}

// Has to come before SetMessage within the same frame, because SetMessage compares frame numbers
// at the moment it is called.
void vHUDController::TurnAnnounced() { turnAnnounced_ = eng::Time::frameCount(); }

void vHUDController::TurnEnded() {
    const eng::Text* t = _popUpText.get();
    // Only a turn text is taken down; another warning on the line, such as "OverSpeeding", stays.
    if (t && (t->text == kTurnLeft || t->text == kTurnRight)) DisablePopUp();
    if (turnBanner_ >= 0) ClearMessage(turnBanner_);
    turnBanner_ = -1;
}

void vHUDController::ShowFailure(const std::string& text) {
    failureShown_ = true;
    DisablePopUp();
    HideNextCheck();
    for (Message& m : banners) {
        if (!m.used) continue;
        setAnimate(m.anim, false); // no "DONE": nothing was done
        m.used = false;
    }
    // This also ends counter sequences in progress. DisablePopUp has already reset `showingPopUp`,
    // so no pop-up lock depends on the stopped delay.
    stopAllCoroutines(); // banners still on their way in
    setText(_failedCheckText, text);
    setActive(failedCheck, true);
}

void vHUDController::EnablePopUp(std::string _text) {
    if (failureShown_) return;
    // Recorded before the refusal below, so a warning that is held off still counts as a request.
    // If "Turn Left" is asked for one second into "OverSpeeding", it is refused, but it takes the
    // line if it is still being asked for once the two seconds are over.
    popUpAsked_ = eng::Time::frameCount();
    if (showingPopUp) return;
    setText(_popUpText, _text);
    setActive(PopUp, true);
    showingPopUp = true;
    startCoroutine("SimpleDelay", 2.0f);
}

// Only lifts the lock on new texts; hiding the line is left to lateUpdate.
eng::Co vHUDController::SimpleDelay(float seconds) {
    co_await eng::wait(seconds);
    showingPopUp = false;
}

void vHUDController::DisablePopUp() {
    setActive(PopUp, false);
    showingPopUp = false;
    // A delay left running would lift the lock of the next pop-up too early.
    stopCoroutine("SimpleDelay");
}

// Other operations.

void vHUDController::SwitchSpeed(bool value) {
    setActive(TrainSpeed, !value);
    setActive(TruckSpeed, value);
}

void vHUDController::MachineReady(bool isReady) { setActive(machineReady, isReady); }
void vHUDController::MachineMounted(bool isMounted) { setActive(machineMounted, isMounted); }

void vHUDController::StartCinematics() { setAnimate(cinematicsBorder, true); }
void vHUDController::EndCinematics() { setAnimate(cinematicsBorder, false); }

void vHUDController::Disable_Hud() {
    // Only the opacity changes, so the widgets go on taking values and show the current state when
    // the display returns.
    if (eng::CanvasGroup* g = hudOpacityGroup.get()) g->alpha = 0.0f;
}
void vHUDController::Enable_Hud() {
    if (eng::CanvasGroup* g = hudOpacityGroup.get()) g->alpha = 1.0f;
}

void vHUDController::FadeText(std::string textToFade, float textTime, float fadeTime) {
    eng::Text* t = fadeText.get();
    // A text that arrives while another is running is dropped, not queued.
    if (!t || fade) return;
    t->text = std::move(textToFade);
    textDuration = textTime;
    fadeDuration = fadeTime;
    durationTimer = 0.0f;
    timer = 0.0f;
    fade = true;
    // Starts transparent, so the text does not flash at full strength before the first update.
    t->color.a = 0.0f;
}

void vHUDController::ShowText(std::string message) { FadeText(std::move(message), 2.0f, 0.5f); }

void vHUDController::lateUpdate() {
    // A paused frame asks for nothing, and ends nothing either.
    if (eng::Time::deltaTime() <= 0.0f || showingPopUp) return;
    eng::Object* p = PopUp.get();
    // Runs after the frame's updates, so a request made in any of them has been recorded by now.
    if (p && p->activeSelf() && popUpAsked_ != eng::Time::frameCount()) p->setActive(false);
}

void vHUDController::update() {
    // The fade text: in over fadeDuration, held textDuration, out over fadeDuration.
    if (!fade) return;
    eng::Text* t = fadeText.get();
    if (!t) {
        fade = false;
        return;
    }
    const float dt = eng::Time::deltaTime();
    const float fd = std::max(fadeDuration, 0.0f);
    const float td = std::max(textDuration, 0.0f);
    timer += dt;
    durationTimer = std::clamp(timer - fd, 0.0f, td);
    float alpha;
    // With a fade of 0.5 and a hold of 2 seconds, alpha is 0.5 at 0.25 s, 1 from 0.5 s, 0.5 again
    // at 2.75 s, and the text ends at 3 s. With a zero fade neither dividing branch can be
    // reached, so nothing is divided by zero.
    if (timer < fd) alpha = timer / fd;
    else if (timer < fd + td) alpha = 1.0f;
    else if (timer < fd + td + fd) alpha = 1.0f - (timer - fd - td) / fd;
    else {
        alpha = 0.0f;
        fade = false;
    }
    t->color.a = alpha;
}

// Hitpoint_Text.

void Hitpoint_Text::describe(eng::Ops<Hitpoint_Text>& ops) {
    ops.op<int>("Show", &Hitpoint_Text::Show);
    ops.op("DelayedDisabled", &Hitpoint_Text::DelayedDisabled);
}

void Hitpoint_Text::Show(int damage) {
    if (eng::Text* t = hitpointText.get()) t->text = std::to_string(damage);
    invoke("DelayedDisabled", 2.0f);
}

// Hides the number two seconds after Show and destroys its object a second later.
void Hitpoint_Text::DelayedDisabled() {
    object()->setActive(false);
    eng::destroy(object(), 1.0f);
}
