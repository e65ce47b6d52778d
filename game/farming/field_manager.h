#pragma once
// A field: one crop status and one farm type for all its child patches. When the scene starts
// it introduces itself to the patches and makes inactive working copies of the seven decoration
// templates, which the patches copy; it counts the patches the machines have worked.
#include "engine/core/object.h"
#include "game/farming/crop_status.h"
#include "game/farming/farm_type.h"
#include "game/farming/field_properties.h"

#include <memory>

class Field_Manager : public eng::Behaviour<Field_Manager> {
public:
    /// Children of a field that are not patches (its border, by the scenes' convention).
    static constexpr float kNonPatchChildren = 30.0f;

    FarmType farmType = FarmType::Wheat;
    CropStatus cropStatus = CropStatus::Plained;
    std::shared_ptr<Field_Properties> fieldProperties;

    eng::ObjRef cultivatedObject_Clone;
    eng::ObjRef ripedObject_Clone;
    eng::ObjRef plainedObject_Clone;
    eng::ObjRef plowedObject_Clone;
    eng::ObjRef seededObject_Clone;
    eng::ObjRef wateredObject_Clone;
    eng::ObjRef pesticideObject_Clone;

    /// Percentage of the patches worked, 0 to 100.
    float CurrentProgress = 0.0f;
    /// Initialise the patches when the scene starts.
    bool OnStart = true;
    float triggerCounter = 0.0f;
    float totalChild = 0.0f;

    void start() override;

    void SetStatus(CropStatus _status);
    /// SetStatus by the status's number (messages and scene events carry numbers).
    void SetStatusNumber(int s);
    void TaskCompletion();
    void CleanCrop();

    /// The look of a status: its property record and the working copy patches copy; both null
    /// for a status outside the table.
    const CropProperty* propertyFor(CropStatus s) const;
    eng::Object* workingCopyFor(CropStatus s) const;

    static void describe(eng::Ops<Field_Manager>& ops);
};
