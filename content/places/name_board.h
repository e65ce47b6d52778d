#pragma once
// A board with a place's name painted on it, the letters from the UI's font.
#include "engine/render/color.h"

#include <glm/vec3.hpp>

#include <string>

namespace eng {
class Object;
}

namespace content::places {

/// A board `width` by `height` at `centre` (in `parent`'s space), its face towards -z turned by
/// `yawDegrees`, the name in white on blue.
eng::Object* buildNameBoard(eng::Object* parent, const std::string& name, glm::vec3 centre, float yawDegrees,
                            float width, float height);

} // namespace content::places
