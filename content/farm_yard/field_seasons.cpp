/*
 * Advances a field by counting work instead of watching single patches. start() counts the field's
 * patches; update() compares the growth of triggerCounter since the stage began with that count.
 * advance() takes a new baseline, rearms the patches and sets the next status. A sprayed field
 * runs on elapsed time instead.
 */
#include "content/farm_yard/field_seasons.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/farming/crop_entity.h"
#include "game/farming/field_manager.h"

#include <algorithm>

namespace content::farm {

CropStatus FieldSeasons::nextStage(CropStatus s) {
    switch (s) {
    case CropStatus::Plained: return CropStatus::Plowed;
    case CropStatus::Plowed: return CropStatus::SowedSeeds;
    case CropStatus::SowedSeeds: return CropStatus::Waterd;
    case CropStatus::Waterd: return CropStatus::Pesticide_Sprayed;
    case CropStatus::Pesticide_Sprayed: return CropStatus::Riped;
    case CropStatus::Riped: return CropStatus::Cultivated;
    case CropStatus::Cultivated: return CropStatus::Plained;
    }
    return CropStatus::Plained;
}

void FieldSeasons::start() {
    if (Field_Manager* f = field.get()) patches_ = int(f->object()->getComponentsInChildren<Crop_Entity>(true).size());
}

void FieldSeasons::update() {
    Field_Manager* f = field.get();
    // With no patches the test below would read 0 >= 0 and advance the field on every update.
    if (!f || patches_ == 0) return;
    if (f->cropStatus == CropStatus::Pesticide_Sprayed) {
        // Nothing works a sprayed field: it ripens by itself.
        grown_ += eng::Time::deltaTime();
        if (grown_ >= growingTime) advance();
        return;
    }
    // The counter is not reset between stages, so the work done is its distance from stageStart_:
    // with 100 patches and a baseline of 200, the field moves on at 300.
    if (f->triggerCounter - stageStart_ >= float(patches_)) advance();
}

float FieldSeasons::stageShare() const {
    const Field_Manager* f = field.get();
    if (!f || patches_ == 0) return 0.0f;
    const float share = f->cropStatus == CropStatus::Pesticide_Sprayed
                            ? grown_ / growingTime
                            : (f->triggerCounter - stageStart_) / float(patches_);
    // Extra counts past the last patch would give more than 1, hence the clamp.
    return std::clamp(share, 0.0f, 1.0f) * 100.0f;
}

void FieldSeasons::advance() {
    Field_Manager* f = field.get();
    stageStart_ = f->triggerCounter;
    grown_ = 0.0f;
    // Each patch is worked once per stage: switch them back on for the next one.
    for (Crop_Entity* c : f->object()->getComponentsInChildren<Crop_Entity>(true)) {
        c->Interacted = false;
        c->setEnabled(true);
        if (auto* box = c->getComponent<eng::BoxCollider>()) box->setEnabled(true);
    }
    f->SetStatus(nextStage(f->cropStatus));
}

} // namespace content::farm
