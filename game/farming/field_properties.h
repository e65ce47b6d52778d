#pragma once
// The per-stage look of a field, shared by the fields that grow the same crop: for each crop
// status the ground material and the template of the decoration a patch shows.
#include "engine/core/object.h"
#include "engine/render/material.h"

#include <memory>

class Field_Properties {
public:
    struct CropProperty {
        std::shared_ptr<eng::Material> _material; ///< the ground material
        eng::ObjRef _object;                      ///< template of the decoration object
    };

    CropProperty clearedLand;
    CropProperty plowedLand;
    CropProperty seededLand;
    CropProperty wateredLand;
    CropProperty sprayedLand;
    CropProperty ripedLand;
    CropProperty cultivatedLand;
};

using CropProperty = Field_Properties::CropProperty;
