#pragma once
// The main screen's yard: the player's chosen truck and train, parked. Each time the main
// screen opens it shows the current choice, building a model only when the choice changed.
#include "engine/core/object.h"

#include <functional>

class Showcase : public eng::Behaviour<Showcase> {
public:
    /// Builds model `index` under `parent`, posed for the yard (scene content).
    using Builder = std::function<eng::Object*(int index, eng::Object* parent)>;
    Builder buildTruck, buildTrain;

    void onEnable() override;

    /// The truck and train shown now (-1 before the first showing).
    int shownTruck() const { return truck_; }
    int shownTrain() const { return train_; }

private:
    void show(const Builder& build, int index, int& shown, eng::ObjRef& model);
    int truck_ = -1, train_ = -1;
    eng::ObjRef truckModel_, trainModel_;
};
