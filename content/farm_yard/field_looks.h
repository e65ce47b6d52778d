#pragma once
// The look of every crop stage for a wheat or a corn field: ground materials and decoration
// templates (one mesh each, so a field of patches draws in a few instanced calls), and the
// builder of a field of patches with its border.
#include "engine/core/scene.h"
#include "game/farming/crop_status.h"
#include "game/farming/farm_type.h"
#include "game/farming/field_properties.h"

#include <memory>

class Field_Manager;

namespace content::farm {

/// Templates are made inactive under `templates` (an object out of play).
std::shared_ptr<Field_Properties> fieldLooks(FarmType type, eng::Object* templates);

struct FieldLayout {
    glm::vec3 corner{0.0f};  ///< the field's south-west corner on the ground
    int columns = 10;        ///< patches along x
    int rows = 10;           ///< patches along z
    float patch = 4.0f;      ///< metres per patch side
};

/// A field of columns x rows patches plus a border of exactly the posts the field's progress
/// leaves out, at `status`.
Field_Manager* buildField(eng::Scene& scene, const char* name, FarmType type, CropStatus status,
                          const FieldLayout& layout, std::shared_ptr<Field_Properties> looks);

} // namespace content::farm
