#pragma once
// Pointer events of UI elements. Positions are screen pixels from the bottom-left corner, y up.
#include <glm/vec2.hpp>

namespace eng {

struct PointerEventData {
    glm::vec2 position{0};      ///< where the pointer is now
    glm::vec2 pressPosition{0}; ///< where the press began
    glm::vec2 delta{0};         ///< movement since the last event
    int button = 0;
    bool dragging = false;      ///< the pointer moved past the drag threshold during this press
};

/// Implemented by components that take pointer events (selectables, event triggers).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// False makes the element swallow the pointer without reacting (a disabled button).
    virtual bool acceptsPointer() const { return true; }
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    /// A press and release on the same element.
    virtual void onPointerClick(const PointerEventData&) {}
    /// Each pointer movement of a press once it passed the drag threshold.
    virtual void onDrag(const PointerEventData&) {}
};

} // namespace eng
