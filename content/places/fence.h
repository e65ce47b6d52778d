#pragma once
// A wire fence around a rectangle of ground, with a gate gap in the middle of its +z side.
#include "engine/render/color.h"

#include <glm/vec3.hpp>

namespace eng {
class Object;
}

namespace content::places {

eng::Object* buildFence(eng::Object* parent, glm::vec3 min, glm::vec3 max, float gateWidth,
                        eng::Color post = eng::Color::rgb8(90, 94, 100));

} // namespace content::places
