/*
 * Writes a won level's result into the panel's texts, then counts the coins up. Show() stores the
 * result, writes the fixed lines once and starts the count; update() advances it on unscaled time
 * and passes an eased fraction to writeCounts(), which works out both figures from the stored
 * result. keepRoom() reserves the texts' capacity and belongs before the first Show().
 */
#include "game/level/result_summary.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/state/roster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The higher threshold is tested first and equality counts: with thresholds of 60 and 30, 60
// seconds left wins 3 stars, 59.9 wins 2 and 10 wins 1.
int starsWon(float secondsLeft, const game::RosterLevel& level) {
    if (secondsLeft >= level.threeStarsLeft) return 3;
    if (secondsLeft >= level.twoStarsLeft) return 2;
    return 1;
}

namespace {
constexpr std::size_t kTextRoom = 32; // the longest line, "OBJECTIVES 12 x 100", with room to spare

// Each line is written into its text's own room: showing the result makes no string.
template <class... A>
void setText(const eng::Ref<eng::Text>& t, const char* format, A... args) {
    eng::Text* x = t.get();
    if (!x) return;
    char b[64];
    const int n = std::snprintf(b, sizeof b, format, args...);
    // snprintf returns the untruncated length, or a negative value on error; the clamp keeps the
    // count within the 63 characters the buffer can hold.
    x->text.assign(b, std::size_t(std::clamp(n, 0, int(sizeof b) - 1)));
}
int wholeSeconds(float seconds) { return std::max(0, int(std::floor(seconds))); }
} // namespace

void ResultSummary::keepRoom() {
    for (const eng::Ref<eng::Text>* t : {&objectivesCaption, &objectivesCoins, &completionCoins, &rewardCoins, &earned,
                                         &total, &timeTaken, &timeLeft, &checkpoints, &campaign})
        if (eng::Text* x = t->get()) x->text.reserve(kTextRoom);
}

void ResultSummary::Show(const LevelResult& r) {
    r_ = r;
    setText(objectivesCaption, "OBJECTIVES %d x 100", r.objectives);
    setText(objectivesCoins, "+%s", eng::formatDigits(r.objectiveCoins, 4).c_str());
    setText(completionCoins, "+%s", eng::formatDigits(r.completionCoins, 4).c_str());
    setText(rewardCoins, "+%s", eng::formatDigits(r.rewardCoins, 4).c_str());
    // Fractions are dropped and negatives become 0: 125.7 seconds reads as 125, then "02:05".
    const int taken = wholeSeconds(r.secondsTaken), left = wholeSeconds(r.secondsLeft);
    setText(timeTaken, "%02d:%02d", taken / 60, taken % 60);
    setText(timeLeft, "%02d:%02d", left / 60, left % 60);
    setText(checkpoints, "%d / %d", r.checkpointsPassed, r.checkpoints);
    for (size_t i = 0; i < stars.size(); ++i)
        if (eng::Image* img = stars[i].get()) img->color = int(i) < r.stars ? starWon : starMissed;
    if (eng::Object* o = newBest.get()) o->setActive(r.newBest);
    setText(campaign, "%d of %d stars", r.campaignStars, r.campaignMaxStars);
    t_ = 0.0f;
    // A count time of zero or less shows the final figures at once and keeps update() from
    // dividing by it.
    counting_ = countSeconds > 0.0f;
    writeCounts(counting_ ? 0.0f : 1.0f);
}

void ResultSummary::writeCounts(float f) {
    const int earnedNow = int(std::lround(float(r_.earned()) * f));
    setText(earned, "%s", eng::formatDigits(earnedNow, 4).c_str());
    // Starts from the coins held before the level: with 1500 after and 400 earned, it runs from
    // 1100 to 1500.
    setText(total, "%s", eng::formatDigits(r_.coinsAfter - r_.earned() + earnedNow, 4).c_str());
}

void ResultSummary::update() {
    if (!counting_) return;
    t_ += eng::Time::unscaledDeltaTime();
    const float f = std::min(t_ / countSeconds, 1.0f);
    // Halfway through the time, 0.5 becomes 0.75; at 1 the result is exactly 1, so the last write
    // is the true figure.
    writeCounts(1.0f - (1.0f - f) * (1.0f - f)); // eases into the final figure
    counting_ = f < 1.0f;
}
