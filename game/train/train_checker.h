#pragma once
// A point on a rail route that tests the player's train when its locomotive (the collider
// tagged "TrainEngine") drives in: under the speed limit, or steering the announced way. A
// failed test ends the level (score 0, fail scenario 1) two seconds later; the checker
// completes either way.
#include "game/level/detect_trigger.h"
#include "game/train/train_checks.h"

class Train;

class TrainChecker : public eng::Behaviour<TrainChecker, DetectTrigger> {
public:
    TrainChecks currentCheck = TrainChecks::speedCheck;

    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    /// Performs the test and clears the turn it concerns.
    void SetParams();
    /// A checker passed over by its group tests nothing; its turn prompt ends all the same.
    void CompleteSkipped() override;

    /// Whether the test would fail if the locomotive arrived now.
    bool wouldFail(const Train& t) const;

    static void describe(eng::Ops<TrainChecker>& o);

protected:
    void beforeDone() override { SetParams(); }
    void completionEffect() override { playSound("Checkpoint_Checker"); }

private:
    void clearTurn(Train& t) const;
};
