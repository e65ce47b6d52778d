#pragma once
// Moves a field on to its next stage once every patch of the stage has been worked: cleared,
// ploughed, seeded, watered, sprayed, then (after a growing time) ripe, harvested, cleared.
// The farm yard's way of running fields through the year; the fields themselves leave it open.
#include "engine/core/object.h"
#include "game/farming/crop_status.h"

class Field_Manager;

namespace content::farm {

class FieldSeasons : public eng::Behaviour<FieldSeasons> {
public:
    eng::Ref<Field_Manager> field;
    /// Seconds a sprayed field takes to ripen.
    float growingTime = 8.0f;

    void start() override;
    void update() override;

    static CropStatus nextStage(CropStatus s);
    /// Moves the field on to its next stage now, with every patch ready to be worked again.
    void advance();
    /// How much of the current stage is done, 0 to 100: the share of the patches worked since
    /// it began, or of the growing time for a sprayed field.
    float stageShare() const;

private:
    float stageStart_ = 0.0f; // the field's worked-patch count when the stage began
    float grown_ = 0.0f;
    int patches_ = 0;
};

} // namespace content::farm
