#pragma once
// Rectangles of the UI. A rectangle is placed inside its parent's rectangle by anchors (fractions
// of the parent), a pivot (fraction of itself), a size delta and an anchored position, all in
// canvas units (pixels of the 1280x720 reference screen). The object's local scale scales it
// around its pivot. Screen positions are pixels from the bottom-left corner, y up.
#include <glm/vec2.hpp>

#include "engine/core/object.h"

namespace eng {

/// Where a laid-out element landed: `origin` is its pivot in screen pixels, `scale` converts
/// canvas units to pixels, and `min`/`max` bound its rectangle around the pivot in canvas units.
struct UiFrame {
    glm::vec2 origin{0};
    glm::vec2 scale{1};
    glm::vec2 min{0};
    glm::vec2 max{0};

    glm::vec2 screenMin() const { return glm::min(origin + scale * min, origin + scale * max); }
    glm::vec2 screenMax() const { return glm::max(origin + scale * min, origin + scale * max); }
    glm::vec2 screenSize() const { return screenMax() - screenMin(); }
    glm::vec2 screenCenter() const { return (screenMin() + screenMax()) * 0.5f; }
    bool contains(glm::vec2 p) const {
        glm::vec2 a = screenMin(), b = screenMax();
        return p.x >= a.x && p.y >= a.y && p.x <= b.x && p.y <= b.y;
    }
};

class RectTransform : public Behaviour<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    /// The pivot's offset from the anchors' reference point (canvas units).
    glm::vec2 anchoredPosition{0, 0};
    /// Size beyond the anchors' span (the whole size when both anchors coincide).
    glm::vec2 sizeDelta{100, 100};

    /// Lower-left and upper-right corners relative to the anchors.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void setOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    /// Anchors at one point with a fixed size, the pivot at `anchoredPosition` from it.
    void place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0});
    /// Stretches over the parent, inset by left, bottom, right, top margins.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// The layout of the last UI pass (screen pixels). Layout runs before input and before drawing.
    const UiFrame& frame() const { return frame_; }
    /// Size in canvas units as last laid out.
    glm::vec2 rectSize() const { return frame_.max - frame_.min; }
    /// Moves the anchored position so that the pivot lands on a screen point (pixels, bottom-left origin).
    void setScreenPosition(glm::vec2 screenPoint);
    glm::vec2 screenPosition() const { return frame_.origin; }

private:
    friend class UiSystem;
    UiFrame frame_;
    glm::vec2 parentOrigin_{0};
    glm::vec2 parentScale_{1};
    glm::vec2 anchorRef_{0};
};

} // namespace eng
