#pragma once
// A small anti-aliased 2D painter for the menu's procedural pictures: icons, button faces and
// level previews. Shapes are drawn at a multiple of the output size and averaged down.
#include "engine/render/bitmap.h"
#include "engine/render/color.h"

#include <glm/vec2.hpp>

#include <vector>

namespace content::menu {

class Painter {
public:
    /// A transparent picture of `width` x `height` pixels drawn at `supersample` times that size.
    Painter(int width, int height, int supersample = 4);

    int width() const { return w_; }
    int height() const { return h_; }

    // Coordinates are output pixels from the top-left corner, y down.
    void fill(eng::Color c);
    void rect(glm::vec2 min, glm::vec2 max, eng::Color c);
    void roundedRect(glm::vec2 min, glm::vec2 max, float radius, eng::Color c);
    /// Vertical gradient over a rectangle, `top` colour at min.y.
    void gradient(glm::vec2 min, glm::vec2 max, eng::Color top, eng::Color bottom);
    void circle(glm::vec2 centre, float radius, eng::Color c);
    void ellipse(glm::vec2 centre, glm::vec2 radii, eng::Color c);
    void ring(glm::vec2 centre, float radius, float thickness, eng::Color c);
    /// Any simple or self-intersecting polygon (even-odd rule).
    void polygon(const std::vector<glm::vec2>& points, eng::Color c);
    /// A line with round ends.
    void line(glm::vec2 a, glm::vec2 b, float thickness, eng::Color c);

    /// While on, shapes cut holes (make what they cover transparent) instead of painting.
    void setErase(bool on) { erase_ = on; }

    eng::Bitmap bitmap() const;

private:
    void blend(int x, int y, eng::Color c);
    template <class Inside>
    void shade(glm::vec2 min, glm::vec2 max, eng::Color c, Inside inside);
    int w_, h_, ss_;
    int W_, H_;
    std::vector<eng::Color> px_;
    bool erase_ = false;
};

} // namespace content::menu
