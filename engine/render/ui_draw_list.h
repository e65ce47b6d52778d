#pragma once
// A frame's UI geometry: textured, coloured quads in screen pixels (origin bottom-left, y up),
// merged into one draw command per run of quads that share a texture.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace eng {

struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    uint32_t color; ///< packed RGBA8
};

class UiDrawList {
public:
    struct Command {
        std::shared_ptr<Texture> texture;
        uint32_t firstQuad = 0;
        uint32_t quadCount = 0;
    };

    void clear() {
        vertices_.clear();
        commands_.clear();
    }
    /// Corners bottom-left, top-left, top-right, bottom-right, with their UVs.
    void addQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
                 Color color);
    /// Axis-aligned rectangle; `uv` is (u at min.x, v at min.y, u at max.x, v at max.y).
    void addRect(const std::shared_ptr<Texture>& texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color color);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }
    size_t quadCount() const { return vertices_.size() / 4; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<Command> commands_;
};

} // namespace eng
