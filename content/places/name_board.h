#pragma once
// A board with a place's name painted on it, the letters from the UI's font.
#include "engine/render/color.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace eng {
class Material;
class Object;
} // namespace eng

namespace content::places {

/// The boards of one name: each is the same mesh and material, so all of them draw in one go.
class NameBoards {
public:
    explicit NameBoards(const std::string& name);
    /// A board at `centre` (in `parent`'s space), its face towards -z turned by `yawDegrees`.
    eng::Object* place(eng::Object* parent, glm::vec3 centre, float yawDegrees) const;

    static constexpr float kWidth = 4.4f, kHeight = 0.9f;

private:
    std::shared_ptr<eng::Material> material_;
};

} // namespace content::places
