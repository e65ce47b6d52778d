#include "game/level/result_summary.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/state/roster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int starsWon(float secondsLeft, const game::RosterLevel& level) {
    if (secondsLeft >= level.threeStarsLeft) return 3;
    if (secondsLeft >= level.twoStarsLeft) return 2;
    return 1;
}

namespace {
void setText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* x = t.get()) x->text = s;
}
std::string clock(float seconds) {
    const int s = std::max(0, int(std::floor(seconds)));
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d", s / 60, s % 60);
    return b;
}
std::string plus(int coins) {
    std::string s = "+";
    s += eng::formatDigits(coins, 4);
    return s;
}
} // namespace

void ResultSummary::Show(const LevelResult& r) {
    r_ = r;
    std::string caption = "OBJECTIVES ";
    caption += std::to_string(r.objectives);
    caption += " x 100";
    setText(objectivesCaption, caption);
    setText(objectivesCoins, plus(r.objectiveCoins));
    setText(completionCoins, plus(r.completionCoins));
    setText(rewardCoins, plus(r.rewardCoins));
    setText(timeTaken, clock(r.secondsTaken));
    setText(timeLeft, clock(r.secondsLeft));
    setText(checkpoints, std::to_string(r.checkpointsPassed) + " / " + std::to_string(r.checkpoints));
    for (size_t i = 0; i < stars.size(); ++i)
        if (eng::Image* img = stars[i].get()) img->color = int(i) < r.stars ? starWon : starMissed;
    if (eng::Object* o = newBest.get()) o->setActive(r.newBest);
    setText(campaign, std::to_string(r.campaignStars) + " of " + std::to_string(r.campaignMaxStars) + " stars");
    t_ = 0.0f;
    counting_ = countSeconds > 0.0f;
    writeCounts(counting_ ? 0.0f : 1.0f);
}

void ResultSummary::writeCounts(float f) {
    const int earnedNow = int(std::lround(float(r_.earned()) * f));
    setText(earned, eng::formatDigits(earnedNow, 4));
    setText(total, eng::formatDigits(r_.coinsAfter - r_.earned() + earnedNow, 4));
}

void ResultSummary::update() {
    if (!counting_) return;
    t_ += eng::Time::unscaledDeltaTime();
    const float f = std::min(t_ / countSeconds, 1.0f);
    writeCounts(1.0f - (1.0f - f) * (1.0f - f)); // eases into the final figure
    counting_ = f < 1.0f;
}
