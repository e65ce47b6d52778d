#pragma once
// The complete panel's account of a won level: the coins line by line (the objectives' awards,
// the completion, the level's reward), the time taken and left, the checkpoints passed and the
// stars won by the time left. The coins count up from nothing in real time (the level is
// stopped behind its result).
#include "engine/core/object.h"
#include "engine/render/color.h"
#include "engine/ui/graphic.h"

#include <vector>

namespace game {
struct RosterLevel;
}

/// What a won level earned and how it was won.
struct LevelResult {
    int objectives = 0;      ///< awards paid during play
    int objectiveCoins = 0;  ///< their coins
    int completionCoins = 0; ///< the mission's score at its end
    int rewardCoins = 0;     ///< the level's reward
    float secondsTaken = 0.0f;
    float secondsLeft = 0.0f;
    int checkpointsPassed = 0, checkpoints = 0;
    int stars = 0;     ///< 1..3 won now
    int bestStars = 0; ///< the best of every run, this one included
    bool newBest = false;
    int coinsAfter = 0;     ///< the player's coins with this level's pay
    int campaignStars = 0;  ///< best stars over every level
    int campaignMaxStars = 0;

    int earned() const { return objectiveCoins + completionCoins + rewardCoins; }
};

/// 1 for finishing, 2 and 3 with at least the level's thresholds of seconds left.
int starsWon(float secondsLeft, const game::RosterLevel& level);

class ResultSummary : public eng::Behaviour<ResultSummary> {
public:
    eng::Ref<eng::Text> objectivesCaption; ///< "OBJECTIVES 2 x 100": each paid 100
    eng::Ref<eng::Text> objectivesCoins, completionCoins, rewardCoins; ///< "+0200"
    eng::Ref<eng::Text> earned, total; ///< counted up
    eng::Ref<eng::Text> timeTaken, timeLeft, checkpoints;
    std::vector<eng::Ref<eng::Image>> stars; ///< lit up to the stars won
    eng::Color starWon = eng::Color::rgb8(255, 196, 0), starMissed = eng::Color::rgb8(0, 0, 0, 60);
    eng::ObjRef newBest;        ///< shown when this run beat the saved best
    eng::Ref<eng::Text> campaign; ///< the campaign's stars, on the last level's card; may be absent
    float countSeconds = 1.2f;  ///< real seconds of the count-up

    void Show(const LevelResult& r);
    /// Gives each line room for its longest text, so showing the result allocates nothing.
    void keepRoom();
    void update() override;
    const LevelResult& shown() const { return r_; }

private:
    void writeCounts(float f);
    LevelResult r_;
    float t_ = 0.0f;
    bool counting_ = false;
};
