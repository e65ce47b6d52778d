#pragma once
// A frame's UI geometry: textured, coloured quads in screen pixels (origin bottom-left, y up),
// merged into one draw command per run of quads drawn the same way. Software GL pays for every
// texture lookup and every blended pixel, so the pixels of a rectangle whose sampled texels are
// all opaque white are drawn from the colour alone, and those it covers completely without
// blending; each picture stays the same to the pixel.
#include <cstdint>
#include <memory>
#include <span>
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

/// An axis-aligned rectangle of the screen; `uv` is (u at min.x, v at min.y, u at max.x, v at max.y).
struct UiRect {
    glm::vec2 min, max;
    glm::vec4 uv;
};

class UiDrawList {
public:
    struct Command {
        std::shared_ptr<Texture> texture; ///< null: the quads' colour alone
        uint32_t firstQuad = 0;
        uint32_t quadCount = 0;
        bool blend = true; ///< false: the quads are opaque
    };

    void clear() {
        submitted_.clear();
        next_.clear();
        batches_.clear();
        vertices_.clear();
        commands_.clear();
        ordered_ = true;
    }
    /// Corners bottom-left, top-left, top-right, bottom-right, with their UVs.
    void addQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4],
                 Color color);
    void addRect(const std::shared_ptr<Texture>& texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color color);
    /// Rectangles that do not overlap one another (the slices of a frame), drawn in whichever
    /// order takes the fewest commands.
    void addRects(const std::shared_ptr<Texture>& texture, std::span<const UiRect> rects, Color color);
    /// A glyph: drawn as it is, since its texels are never all opaque.
    void addGlyph(const std::shared_ptr<Texture>& atlas, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color color);

    /// The quads in drawing order, four vertices each: a quad joins the last command that draws
    /// the way it does when nothing drawn after that command overlaps it, so quads that overlap
    /// keep the order they were added in and every pixel comes out as drawn one by one, in fewer
    /// commands (software GL pays for each draw and each change of texture or blending).
    const std::vector<UiVertex>& vertices() const {
        order();
        return vertices_;
    }
    const std::vector<Command>& commands() const {
        order();
        return commands_;
    }
    size_t quadCount() const { return submitted_.size() / 4; }

private:
    // A command while the list is built: its quads linked through `next_`, and their bounds.
    struct Batch {
        std::shared_ptr<Texture> texture;
        bool blend;
        uint32_t first, last, count;
        glm::vec2 min, max;
    };
    void push(const std::shared_ptr<Texture>& texture, bool blend, const glm::vec2 (&corners)[4],
              const glm::vec2 (&uvs)[4], uint32_t color);
    void pushRect(const std::shared_ptr<Texture>& texture, bool blend, const UiRect& r, uint32_t color);
    bool overlapsBatch(const Batch& b, glm::vec2 min, glm::vec2 max) const;
    void order() const;

    std::vector<UiVertex> submitted_; // in the order added
    std::vector<uint32_t> next_;      // per quad: the next quad of its batch
    std::vector<Batch> batches_;
    mutable std::vector<UiVertex> vertices_;
    mutable std::vector<Command> commands_;
    mutable bool ordered_ = true;
};

/// What sampling `texture` over a rectangle reaches, as the rasteriser samples it (at the centres
/// of the pixels it covers); not opaque when that cannot be told.
TexelArea sampledTexels(const Texture& texture, const UiRect& rect);

} // namespace eng
