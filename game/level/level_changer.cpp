/*
 * Runs a level from its briefing through the countdown to the result, and answers the pause, help,
 * reward and scene-load buttons. On scene start the level's time is chosen and play is either held
 * for the briefing or let go; each frame then derives the time left and raises time over at zero.
 * A card opened over the level stores the run state and time scale it interrupts and puts them
 * back when it closes. Once LevelCompleted has set resultShown_, pause, help and further results
 * are refused.
 */
#include "game/level/level_changer.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "engine/services/links.h"
#include "game/audio/audio_manager.h"
#include "game/level/fail_causes.h"
#include "game/level/detect_trigger_tag_fail.h"
#include "game/level/level_manager.h"
#include "game/level/mission_description.h"
#include "game/level/result_summary.h"
#include "game/train/train_check_setter.h"
#include "game/state/progress.h"

#include <algorithm>
#include <cmath>

using game::Progress;
namespace saved = game::saved;

namespace {
constexpr int kRewardedPlacement = 5;
constexpr int kRestartInterstitial = 2;
constexpr int kMenuInterstitial = 0;
constexpr int kNextInterstitial = 3;
// The one rewardIndex that OnVideoComplete pays out; with another value it returns without a
// grant.
constexpr int kTimeExtension = 1;
// Coming back to the app sooner than this after the scene's load opens no welcome-back card.
constexpr float kResumeGraceSeconds = 1.5f;

// A scene may leave references empty: switching one then does nothing and isActive reads it as
// off, so callers need no checks of their own.
void setActive(const eng::ObjRef& r, bool on) {
    if (eng::Object* o = r.get()) o->setActive(on);
}
bool isActive(const eng::ObjRef& r) {
    eng::Object* o = r.get();
    return o && o->activeSelf();
}
std::string coins(int v) { return eng::formatDigits(v, 4); }

AudioManager* audioManager() {
    Level_Manager* lm = Level_Manager::instance();
    return lm ? lm->audio.get() : nullptr;
}
// A scene without music (or without an audio manager) simply has none to start or stop.
void music(bool on) {
    AudioManager* a = audioManager();
    eng::AudioSource* s = a ? a->BGsource.get() : nullptr;
    if (!s) return;
    // A track that is already playing is left alone, so a repeated switch-on does not start it
    // over.
    if (on && !s->isPlaying()) s->play();
    if (!on) s->stop();
}
} // namespace

void Level_Changer::describe(eng::Ops<Level_Changer>& ops) {
    ops.op<int>("LevelFailed", &Level_Changer::LevelFailed);
    ops.op<int>("UpdateScore", &Level_Changer::UpdateScore);
    ops.op("TimeOverPanelCancel", &Level_Changer::TimeOverPanelCancel);
    ops.op<eng::ObjRef>("OK_run", &Level_Changer::OK_run);
    ops.op("OnHelpClick", &Level_Changer::OnHelpClick);
    ops.op("OnPauseClick", &Level_Changer::OnPauseClick);
    ops.op("OnResumeClick", &Level_Changer::OnResumeClick);
    ops.op<bool>("OnRestartClick", &Level_Changer::OnRestartClick);
    ops.op<bool>("OnMainMenuClick", &Level_Changer::OnMainMenuClick);
    ops.op("OnNextCLilck", &Level_Changer::OnNextCLilck);
    // LoadLevel is overloaded; the cast picks the form without arguments.
    ops.op("LoadLevel", static_cast<void (Level_Changer::*)()>(&Level_Changer::LoadLevel));
    ops.op<int>("GiveReward", &Level_Changer::GiveReward);
    ops.op<float>("AddTime", &Level_Changer::AddTime);
    ops.op("OnVideoComplete", &Level_Changer::OnVideoComplete);
    ops.op("EnableUnlockAllGameButtonLevelFailed", &Level_Changer::EnableUnlockAllGameButtonLevelFailed);
    ops.op("OnReview_Cick", &Level_Changer::OnReview_Cick);
    ops.op<std::string>("PauseClick_LogEvent", &Level_Changer::PauseClick_LogEvent);
    ops.op<std::string>("LevelComplete_LogEvent", &Level_Changer::LevelComplete_LogEvent);
    ops.op<std::string>("LevelFail_LogEvent", &Level_Changer::LevelFail_LogEvent);
    ops.field("levelTime", &Level_Changer::levelTime, {0, 36000});
    ops.field("objectiveTexts", &Level_Changer::objectiveTexts);
}

const char* Level_Changer::runStateName(RunState s) {
    switch (s) {
    case RunState::Briefing: return "briefing";
    case RunState::Running: return "running";
    case RunState::Paused: return "paused";
    case RunState::TimeOver: return "time over";
    case RunState::Completed: return "completed";
    case RunState::Failed: return "failed";
    }
    // Reached only by a value outside the cases above. Leaving out a default case lets compilers
    // warn when a new state has no name here.
    return "";
}

// "Level 3 Successful Level 3 Successful": written into a buffer, so the event at the level's end
// makes no string of its own.
void Level_Changer::sendLevelEvent(std::string_view first, std::string_view second) {
    const int n = Level_Manager::checkedLevel() + 1;
    char name[256];
    // A string_view need not end in a zero byte, so each part is printed with its explicit length.
    const int len = std::snprintf(name, sizeof name, "Level %d %.*s Level %d %.*s", n, int(first.size()), first.data(), n,
                                  int(second.size()), second.data());
    // snprintf returns the length the whole text needs, or a negative value on error. At 256 or
    // more the buffer holds a cut text, and the name is built as a string instead.
    if (len >= 0 && size_t(len) < sizeof name) return eng::Analytics::send(std::string_view(name, size_t(len)), 0);
    const std::string level = "Level " + std::to_string(n) + " ";
    eng::Analytics::send(level + std::string(first) + " " + level + std::string(second), 0);
}

// An index outside the list is ignored, so a scene that wires fewer panels still runs.
void Level_Changer::showPanel(int i, bool on) {
    if (i >= 0 && size_t(i) < panels.size()) setActive(panels[size_t(i)], on);
}
bool Level_Changer::panelShown(int i) const { return i >= 0 && size_t(i) < panels.size() && isActive(panels[size_t(i)]); }

// The time-over card waits under the pause, help and welcome-back cards: drawn over them, it
// covered their buttons.
void Level_Changer::showTimeOver() {
    const bool covered = panelShown(PausePanel) || panelShown(HelpPanel) || isActive(Pause_OnApplicationResume);
    // Worked out afresh from the flags on each call. A method that opens or closes a covering
    // card, or changes levelend, has to call this afterwards, or the time-over card stays in its
    // old state.
    setActive(timeOverPanel, levelend && !resultShown_ && !covered);
}

// ---- scene start and the timer -----------------------------------------------------------------

void Level_Changer::onEnable() {
    // The callback captures this component, so the subscription lasts only while it is enabled.
    // The handle is kept for onDisable, where 0 stands for no subscription.
    if (auto* ads = eng::AdService::instance())
        videoSubscription_ = ads->rewardedVideoCompleted.subscribe(this, [this] { OnVideoComplete(); });
}

void Level_Changer::onDisable() {
    if (auto* ads = eng::AdService::instance(); ads && videoSubscription_) ads->rewardedVideoCompleted.unsubscribe(videoSubscription_);
    videoSubscription_ = 0;
}

void Level_Changer::awake() {
    // The places the result counts, found once with the built scene: a walk of every component,
    // too long for the frame the result is made in.
    std::vector<DetectTrigger*> found;
    if (eng::Scene* scene = object()->scene())
        for (eng::Object* root : scene->rootObjects()) root->collectComponentsInChildren(found, true);
    // dynamic_cast looks at the real type, so classes derived from these two are left out as well.
    for (DetectTrigger* t : found)
        if (!dynamic_cast<TrainCheckSetter*>(t) && !dynamic_cast<DetectTriggerTag_Fail*>(t)) places_.emplace_back(t);
    // Held from the scene's very first frame when a briefing will open.
    if (objectiveText && !objectiveTexts.empty()) eng::Time::setTimeScale(0.0f);
}

void Level_Changer::start() {
    _manager = Level_Manager::instance();
    // Static, so it outlives the scene: the previous level's time left is cleared here until
    // update writes a new one.
    Level_Manager::time = 0.0f;
    const int level = Level_Manager::checkedLevel();
    // An entry in env_Objects replaces the component's own levelTime; without a manager or an
    // entry the field's value stands.
    if (Level_Manager* m = _manager.get(); m && size_t(level) < m->env_Objects.size())
        levelTime = m->env_Objects[size_t(level)].levelTime;
    if (auto* ads = eng::AdService::instance()) ads->hideBanner();
    if (Progress::get(saved::rateus) == 0) Progress::set(saved::rateus, 0);
    if (Progress::get(saved::isRated) != "yes") Progress::set(saved::isRated, "no");
    // There is no next level after the last one.
    if (!hasNextLevel(level)) setActive(Next, false);
    const bool briefing = objectiveText && !objectiveTexts.empty();
    if (briefing) {
        eng::Time::setTimeScale(0.0f);
        // Objective_Text needs an entry for each index checkedLevel() can return. The same index
        // reads the rewards table at the level's end.
        objectiveText->text = MissionDescription::Objective_Text[size_t(level)];
        showPanel(BriefingPanel, true);
        setActive(mask, true);
    }
    if (eng::Text* s = scoreText.get()) s->text = coins(Progress::get(saved::money));
    // The result's account is made ready now: showing it at the level's end allocates nothing.
    if (ResultSummary* s = summary.get()) s->keepRoom();
    // Play waits for the briefing's OK; a level without a briefing runs at once.
    state_ = briefing ? RunState::Briefing : RunState::Running;
    eng::Time::setTimeScale(briefing ? 0.0f : 1.0f);
    // The sound setting holds in the level: off keeps the listener silent.
    if (AudioManager* a = audioManager()) a->SetVolume();
    else eng::AudioListener::setVolume(Progress::get(saved::soundStatus) == 1 ? 0.0f : 1.0f);
    sendLevelEvent("Started", "Started");
}

void Level_Changer::setTimeText(float remaining) {
    // Rounded down: 125.7 seconds gives 125 and shows 02:05. The text is rebuilt only when the
    // whole second changes, not on each frame.
    const int whole = int(std::floor(remaining));
    if (whole == shownSeconds_) return;
    shownSeconds_ = whole;
    eng::Text* t = timeText.get();
    if (!t) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", whole / 60, whole % 60);
    t->text = buf;
}

void Level_Changer::update() {
    // A time scale of 0 means that a card or the briefing holds the level, so time over cannot be
    // raised behind it.
    if (eng::Time::timeScale() <= 0.0f || resultShown_) return;
    // The clock stops when the level's end is claimed, not when its result shows a moment later:
    // the result's time taken and left are read there.
    Level_Manager* m = _manager.get();
    const float now = m && m->levelEndClaimed() ? m->endedAt() : eng::Time::timeSinceLevelLoad();
    // Recomputed from the time since load rather than counted down, so an extension only has to
    // raise levelTime.
    const float remaining = levelTime - now;
    Level_Manager::time = std::max(0.0f, remaining);
    if (remaining > 0.0f) {
        setTimeText(remaining);
    } else if (!levelend) {
        setTimeText(0.0f);
        // Keeps this branch from running again until OnVideoComplete clears the flag. The time
        // scale is not touched: the level runs on behind the card until the player gives up or
        // gains time.
        levelend = true;
        state_ = RunState::TimeOver;
        showTimeOver();
    }
}

// ---- results -----------------------------------------------------------------------------------

void Level_Changer::LevelCompleted(int Score, bool Levelcomp, int failScenerio) {
    if (resultShown_) {
        eng::log("Result ignored: this level already shows its result");
        return;
    }
    // Set before any coins are booked, so a second end reported later returns above and pays
    // nothing.
    resultShown_ = true;
    if (Level_Manager* m = _manager.get()) m->FadeIn();
    eng::log("Level Ended");
    music(false);
    showPanel(FailedPanel, !Levelcomp);
    showPanel(FailedPanel2, !Levelcomp);
    showPanel(CompletePanel, Levelcomp);
    showPanel(CompletePanel2, Levelcomp);
    // Whatever was open over the level gives way to the result.
    for (int p : {PausePanel, HelpPanel, BriefingPanel}) showPanel(p, false);
    setActive(Pause_OnApplicationResume, false);
    setActive(timeOverPanel, false);
    eng::Time::setTimeScale(0.0f);
    const int level = Level_Manager::checkedLevel();
    if (Levelcomp) {
        state_ = RunState::Completed;
        // With a Score of 100 and a table reward of 500, 600 is banked and shown in scoreText,
        // while coinsText shows the new balance. Objective awards are not added here, because
        // UpdateScore has already banked them.
        const int total = Score + MissionDescription::rewards[size_t(level)];
        resultScore_ = total;
        resultFail_ = -1;
        if (eng::Text* s = scoreText.get()) s->text = coins(total);
        const int money = Progress::addCoins(total);
        if (eng::Text* c = coinsText.get()) c->text = coins(money);
        Progress::openLevelAfter(level);
        summarise(Score, level, money);
        eng::log("Level Complete Panel");
        showPanel(ResultFrame, true);
        sendLevelEvent("Successful", "Successful");
    } else {
        state_ = RunState::Failed;
        resultScore_ = 0;
        resultFail_ = failScenerio;
        eng::log("Level Failed Panel");
        setActive(videoNotAvailablePanel, false);
        showPanel(ResultFrame, true);
        // At most one entry stays on; a failScenerio outside the list switches them all off.
        for (size_t i = 0; i < LevelFailedScenerios.size(); ++i) setActive(LevelFailedScenerios[i], int(i) == failScenerio);
        // The entry shown names what ended this level, when its cause was told.
        static const FailCause untold;
        // The cause is read from the manager, not passed in, so whoever ends the level has to tell
        // it before calling this, as TimeOverPanelCancel does. An empty cause leaves the entry's
        // own text standing, but retryText is overwritten either way.
        const FailCause& cause = _manager ? _manager->failCause() : untold;
        if (failScenerio >= 0 && size_t(failScenerio) < LevelFailedScenerios.size() && !cause.what.empty())
            if (eng::Object* o = LevelFailedScenerios[size_t(failScenerio)].get())
                if (auto* t = o->getComponent<eng::Text>()) t->text = cause.what;
        if (eng::Text* t = retryText.get()) t->text = cause.retry;
        sendLevelEvent("Failed", "Failed");
    }
    setActive(mask, true);
}

// Lighter than a failed LevelCompleted: it shows the panel and the matching entry and stops time,
// but leaves resultShown_ and state_ alone, writes no cause and sends no level event.
void Level_Changer::LevelFailed(int failed) {
    if (resultShown_) {
        eng::log("Level failed ignored: this level already shows its result");
        return;
    }
    showPanel(FailedPanel, true);
    for (size_t i = 0; i < LevelFailedScenerios.size(); ++i) setActive(LevelFailedScenerios[i], int(i) == failed);
    eng::Time::setTimeScale(0.0f);
    eng::log("Level Failed");
}

// Levels count from 0: with a total of 5, level 3 has a next one and level 4 has none.
bool Level_Changer::hasNextLevel(int level) { return level < Level_Manager::Total_Levels - 1; }

// Fills the result's account and saves the star record. The coins are already banked when it runs;
// money is only the balance to show.
void Level_Changer::summarise(int Score, int level, int money) {
    LevelResult r;
    r.objectives = objectiveAwards_;
    r.objectiveCoins = objectiveCoins_;
    r.completionCoins = Score;
    r.rewardCoins = MissionDescription::rewards[size_t(level)];
    Level_Manager* m = _manager.get();
    r.secondsTaken = m && m->levelEndClaimed() ? m->endedAt() : eng::Time::timeSinceLevelLoad();
    // levelTime includes granted extensions, so added time also counts as time left and goes into
    // the stars. With 180 seconds and 150 taken, 30 are left; an end after the time ran out gives
    // 0, not a negative number.
    r.secondsLeft = std::max(0.0f, levelTime - r.secondsTaken);
    // The places the level asked for: objectives, checks and stations, not the route points that
    // announce them nor the zones that fail it.
    for (const eng::Ref<DetectTrigger>& ref : places_) {
        const DetectTrigger* t = ref.get();
        // A trigger destroyed during play drops out of the total as well as out of the passed
        // count.
        if (!t || t->destroyed()) continue;
        ++r.checkpoints;
        r.checkpointsPassed += t->done ? 1 : 0;
    }
    const game::RosterLevel& entry = game::roster().levels[size_t(level)];
    r.stars = starsWon(r.secondsLeft, entry);
    // Records are kept under level numbers from 1, so index 2 is saved under 3. The old best is
    // read before the save, and the campaign sum is taken after it: going from 1 star to 3 raises
    // that sum by 2.
    const int before = Progress::get(game::saved::bestStars, level + 1);
    r.bestStars = std::max(before, r.stars);
    r.newBest = r.stars > before;
    if (r.newBest) Progress::set(game::saved::bestStars, level + 1, r.stars);
    for (int i = 0; i < Level_Manager::Total_Levels; ++i) r.campaignStars += Progress::get(game::saved::bestStars, i + 1);
    r.campaignMaxStars = 3 * Level_Manager::Total_Levels;
    r.coinsAfter = money;
    stars_ = r.stars;
    if (eng::Text* e = earnedText.get()) e->text = coins(r.earned());
    if (ResultSummary* s = summary.get()) s->Show(r);
}

// Banks an award at once, during play. The two counters only feed the result's account; a score of
// 0 or less is not counted as an award but still goes through addCoins.
void Level_Changer::UpdateScore(int score) {
    if (score > 0) {
        ++objectiveAwards_;
        objectiveCoins_ += score;
    }
    const int money = Progress::addCoins(score);
    if (eng::Text* s = scoreText.get()) s->text = coins(money);
}

void Level_Changer::TimeOverPanelCancel() {
    Level_Manager* m = _manager.get();
    // The end has to be claimed first: when the claim is refused, another end is already on its
    // way and giving up must not replace it. Without a manager there is nothing to claim, and the
    // failed result shows directly.
    if (resultShown_ || (m && !m->claimLevelEnd("Giving up at time over"))) return;
    if (m) m->TellFailure(fail_causes::timeGivenUp());
    LevelCompleted(0, false, 1);
}

// ---- briefing, help, pause, background ---------------------------------------------------------

void Level_Changer::OK_run(eng::ObjRef diag) {
    eng::log("OK");
    setActive(diag, false);
    if (resultShown_) return; // a result stays paused
    // One handler serves the OK buttons of several cards, told apart by the object passed in. Only
    // the welcome-back card has a stored state to return to; the others go on at normal speed, or
    // back to time over when the clock has already run out.
    if (diag == Pause_OnApplicationResume) {
        // Back to what ran before the app went to the background.
        state_ = beforeModal_;
        eng::Time::setTimeScale(localTimescale);
    } else {
        state_ = levelend ? RunState::TimeOver : RunState::Running;
        eng::Time::setTimeScale(1.0f);
    }
    setActive(mask, false);
    showTimeOver();
}

// Opens and closes help with the same button. state_ keeps its value while help is up, so on
// closing it still tells what lies underneath.
void Level_Changer::OnHelpClick() {
    if (resultShown_) return;
    if (panelShown(HelpPanel)) {
        showPanel(HelpPanel, false);
        state_ = beforeModal_;
        // Help has its own stored scale because it can open over the pause panel. Pausing at 1
        // stores 1 in localTimescale; help then stores 0 here, so closing help stays paused and
        // closing pause returns to 1.
        eng::Time::setTimeScale(helpTimescale_);
        // The briefing or the pause panel under help keeps its backdrop.
        setActive(mask, state_ == RunState::Briefing || state_ == RunState::Paused);
    } else {
        showPanel(HelpPanel, true);
        beforeModal_ = state_;
        helpTimescale_ = eng::Time::timeScale();
        eng::Time::setTimeScale(0.0f);
        setActive(mask, true);
    }
    showTimeOver();
}

// Opens and closes the pause panel with the same button, going back to the state and time scale
// found on opening, time over included.
void Level_Changer::OnPauseClick() {
    if (resultShown_) return;
    if (panelShown(PausePanel)) {
        showPanel(PausePanel, false);
        eng::Time::setTimeScale(localTimescale);
        state_ = pausedFrom_;
        setActive(mask, false);
        music(true);
    } else {
        if (state_ == RunState::Briefing || panelShown(HelpPanel)) return; // already held
        showPanel(PausePanel, true);
        // Has to be read before the scale is set to 0 below, or unpausing would restore a stopped
        // level.
        localTimescale = eng::Time::timeScale();
        pausedFrom_ = state_;
        state_ = RunState::Paused;
        eng::Time::setTimeScale(0.0f);
        setActive(mask, true);
        music(false);
    }
    showTimeOver();
}

// Unlike the second click in OnPauseClick, this sets the scale to 1 whatever was stored. The state
// goes back only if the level was paused, so a call from another state keeps that state.
void Level_Changer::OnResumeClick() {
    if (resultShown_) return;
    showPanel(PausePanel, false);
    eng::Time::setTimeScale(1.0f);
    if (state_ == RunState::Paused) state_ = pausedFrom_;
    setActive(mask, false);
    music(true);
    showTimeOver();
}

void Level_Changer::onApplicationPause(bool paused) {
    // Acts on the return to the app, when paused is false, not on leaving it.
    if (paused || eng::Time::timeSinceLevelLoad() < kResumeGraceSeconds) return;
    // Only a running level needs holding: a briefing, pause, help or result already holds it.
    if (resultShown_ || eng::Time::timeScale() <= 0.0f) return;
    showPanel(PausePanel, false);
    setActive(Pause_OnApplicationResume, true);
    // The state and scale saved here are what OK_run puts back when this card is dismissed, so
    // both are taken before the level is stopped.
    beforeModal_ = state_;
    localTimescale = eng::Time::timeScale();
    state_ = RunState::Paused;
    eng::Time::setTimeScale(0.0f);
    setActive(mask, true);
    showTimeOver();
}

// ---- scene loads -------------------------------------------------------------------------------

void Level_Changer::OnRestartClick(bool ad) {
    // The scene that is running comes back ("Gameplay_city" stays "Gameplay_city").
    eng::Time::setTimeScale(1.0f);
    eng::scenes().loadScene(eng::scenes().activeSceneName());
    if (ad) {
        eng::log("Restart Add");
        if (auto* ads = eng::AdService::instance()) ads->showInterstitial(kRestartInterstitial);
    }
}

void Level_Changer::OnMainMenuClick(bool ad) {
    // The scale is global and usually 0 when this is clicked from a stopped level; left so, the
    // menu would start with time standing still.
    eng::Time::setTimeScale(1.0f);
    eng::scenes().loadScene("MainMenu");
    if (ad) {
        eng::log("MainMenu Add");
        if (auto* ads = eng::AdService::instance()) ads->showInterstitial(kMenuInterstitial);
    }
}

void Level_Changer::OnNextCLilck() {
    // The flag is only tested here. LoadLevel sets it, and setting it earlier would make the call
    // below return without loading.
    if (loading_) return;
    // Silences the level during the loading screen; the next level's start sets the volume again
    // from the sound setting.
    eng::AudioListener::setVolume(0.0f);
    const int level = Level_Manager::checkedLevel();
    // With a total of 5, index 3 moves on to 4, while on index 4 the test fails and the index is
    // left as it is.
    if (level + 1 <= Level_Manager::Total_Levels - 1) Level_Manager::levels = level + 1;
    if (auto* ads = eng::AdService::instance()) ads->showInterstitial(kNextInterstitial);
    LoadLevel();
}

// Takes no level of its own: Level_Manager::levels has to be set before the call. The flag stays
// set, so repeated clicks cannot start a second load.
void Level_Changer::LoadLevel() {
    if (loading_) return;
    loading_ = true;
    setActive(loadingImage, true);
    startCoroutine(loadAfterDelay());
}

// Waits in real time, because the result has set the time scale to 0 and a wait in scaled time
// would not end.
eng::Co Level_Changer::loadAfterDelay() {
    // The level stays stopped behind the loading screen; time runs again in the new scene.
    co_await eng::waitReal(4.5);
    eng::Time::setTimeScale(1.0f);
    eng::scenes().loadScene("Gameplay");
}

// Takes an index from 0, so 2 starts what the messages call level 3. An index outside the range is
// logged and changes nothing; a valid one loads at once, without the loading screen.
void Level_Changer::LoadLevel(int i) {
    if (i < 0 || i >= Level_Manager::Total_Levels) {
        eng::log("LoadLevel: no level " + std::to_string(i + 1));
        return;
    }
    Level_Manager::levels = i;
    eng::Time::setTimeScale(1.0f);
    eng::scenes().loadScene("Gameplay");
}

// ---- rewards -----------------------------------------------------------------------------------

void Level_Changer::AddTime(float t) { timeToAdd = std::max(0.0f, t); }

// Only the kind of reward is passed here. The length of a time extension is the value last stored
// by AddTime, which has to be set before the video completes.
void Level_Changer::GiveReward(int index) {
    rewardIndex = index;
    eng::AdService* ads = eng::AdService::instance();
    if (ads && ads->isRewardedVideoAvailable(kRewardedPlacement)) {
        // Set before the video is shown, so a completion reported from within that call is paid
        // too.
        rewardPending_ = true;
        ads->showRewardedVideo(kRewardedPlacement);
        return;
    }
    setActive(videoNotAvailablePanel, true);
    if (ads) ads->loadRewardedVideo(kRewardedPlacement);
    // As in the menu: with no video to watch the reward is granted anyway.
    rewardPending_ = true;
    OnVideoComplete();
}

void Level_Changer::OnVideoComplete() {
    // Only a video this component asked for pays, and only once.
    if (!rewardPending_ || resultShown_) return;
    // Cleared before the kind is checked, so one request is used up even when it grants nothing.
    rewardPending_ = false;
    if (rewardIndex != kTimeExtension) return;
    rewardIndex = 0;
    // Taken after time over, the extension counts from the moment it is granted.
    const float elapsed = eng::Time::timeSinceLevelLoad();
    // With levelTime 120, 130 seconds elapsed and 60 to add, the new limit is 190 and a full 60
    // seconds remain. Taken at 100 seconds it becomes 180, which leaves 80.
    levelTime = std::max(levelTime, elapsed) + timeToAdd;
    // Also granted while a card is open over the level: what that card returns to runs again.
    if (levelend)
        for (RunState* s : {&state_, &pausedFrom_, &beforeModal_})
            if (*s == RunState::TimeOver) *s = RunState::Running;
    levelend = false;
    showTimeOver();
    // No time left rounds down to -1 while the clock runs, so the next update is certain to
    // rewrite the text.
    shownSeconds_ = -1;
}

void Level_Changer::EnableUnlockAllGameButtonLevelFailed() { setActive(unlockAllGameButtonLevelFailed, false); }

void Level_Changer::OnReview_Cick() {
    // Saved on the click itself, whether or not a review follows.
    Progress::set(saved::isRated, "yes");
    eng::Application::openURL(eng::links::reviewPage());
}

// The type becomes the second half of the event: "Restart" at index 2 sends "Level 3 Pause Menu
// Level 3 Restart". The two result loggers below work the same way.
void Level_Changer::PauseClick_LogEvent(std::string type) {
    sendLevelEvent("Pause Menu", type);
}
void Level_Changer::LevelComplete_LogEvent(std::string type) {
    sendLevelEvent("Complete Navigation", type);
}
void Level_Changer::LevelFail_LogEvent(std::string type) {
    sendLevelEvent("Failed Navigation", type);
}
