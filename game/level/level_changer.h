#pragma once
// The level frame: the briefing, the level timer, pause and help, the app's background and
// return, time over with its video extension, the complete and failed results with the coin
// award and the level unlock, and the way on to the next level, a restart or the menu.
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"

#include <string>
#include <string_view>
#include <vector>

class DetectTrigger;
class Level_Manager;
class ResultSummary;

class Level_Changer : public eng::Behaviour<Level_Changer> {
public:
    /// Indices into `panels`.
    enum Panel : int { PausePanel = 0, FailedPanel = 1, CompletePanel = 2, HelpPanel = 4, ResultFrame = 5,
                       CompletePanel2 = 6, FailedPanel2 = 7, BriefingPanel = 8 };
    /// Where the level run is, for the state dump and the guards below.
    enum class RunState { Briefing, Running, Paused, TimeOver, Completed, Failed };

    eng::Ref<eng::Text> timeText;
    eng::Ref<eng::Text> scoreText;
    eng::ObjRef timeOverPanel;
    eng::ObjRef videoNotAvailablePanel;
    eng::ObjRef Next;
    eng::ObjRef Pause_OnApplicationResume;
    std::vector<eng::ObjRef> panels;
    std::vector<eng::ObjRef> LevelFailedScenerios;
    eng::ObjRef mask;
    eng::Ref<eng::Text> objectiveText;     ///< may be absent
    std::vector<std::string> objectiveTexts; ///< empty: no briefing
    eng::Ref<eng::Text> coinsText;
    eng::Ref<eng::Text> earnedText;          ///< the level's score on the complete panel; may be absent
    eng::Ref<eng::Text> retryText;           ///< how to do better, on the failed panel; may be absent
    eng::Ref<ResultSummary> summary;         ///< the complete panel's account of the win; may be absent
    eng::ObjRef loadingImage;
    eng::Ref<Level_Manager> _manager;
    bool levelend = false;
    float levelTime = 0.0f;
    float localTimescale = 1.0f;
    int rewardIndex = 0;
    float timeToAdd = 0.0f;
    eng::ObjRef unlockAllGameButtonLevelFailed;

    static Level_Changer* instance() { return eng::cachedInstance(instance_); }

    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;

    void LevelCompleted(int Score, bool Levelcomp, int failScenerio);
    void LevelFailed(int LevelFailed);
    void UpdateScore(int score);
    void TimeOverPanelCancel();
    void OK_run(eng::ObjRef diag);
    void OnHelpClick();
    void OnPauseClick();
    void OnResumeClick();
    void OnRestartClick(bool ad);
    void OnMainMenuClick(bool ad);
    void OnNextCLilck();
    void LoadLevel();
    void LoadLevel(int i);
    void GiveReward(int index);
    void AddTime(float time);
    void OnVideoComplete();
    void EnableUnlockAllGameButtonLevelFailed();
    void OnReview_Cick();
    void PauseClick_LogEvent(std::string type);
    void LevelComplete_LogEvent(std::string type);
    void LevelFail_LogEvent(std::string type);

    RunState runState() const { return state_; }
    /// Whether a level index has a next level to go on to (the last one has none).
    static bool hasNextLevel(int level);
    static const char* runStateName(RunState s);
    /// The last result: score shown and fail scenario (-1 with a completed result).
    int resultScore() const { return resultScore_; }
    int resultFailScenario() const { return resultFail_; }
    /// Stars won by the last completed result (0 before one).
    int resultStars() const { return stars_; }

    static void describe(eng::Ops<Level_Changer>& ops);

private:
    eng::Co loadAfterDelay();
    void showPanel(int i, bool on);
    void showTimeOver();
    bool panelShown(int i) const;
    void setTimeText(float remaining);
    void sendLevelEvent(std::string_view first, std::string_view second);
    void summarise(int Score, int level, int money);

    static inline eng::Ref<Level_Changer> instance_;
    RunState state_ = RunState::Briefing;
    RunState beforeModal_ = RunState::Running; ///< what help or the resume panel returns to
    RunState pausedFrom_ = RunState::Running;  ///< what the pause panel returns to
    float helpTimescale_ = 1.0f;
    bool resultShown_ = false;
    bool rewardPending_ = false; ///< a video this component asked for has not paid yet
    bool loading_ = false;
    int resultScore_ = 0;
    int resultFail_ = -1;
    int shownSeconds_ = -1;
    int stars_ = 0;
    int objectiveAwards_ = 0; // what UpdateScore paid during this run
    int objectiveCoins_ = 0;
    uint32_t videoSubscription_ = 0;
    std::vector<eng::Ref<DetectTrigger>> places_; // the scene's objectives, checks and stations
};
