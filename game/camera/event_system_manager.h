#pragma once
// Turns the pointer events of its UI element into swipe-left, swipe-right, hold and release
// hooks that the scene wires. One press at a time: a swipe (the first drag event beyond the
// threshold), a hold (no drag and no release within the time threshold), then the release.
#include "engine/core/events.h"
#include "engine/ui/widgets.h"

#include <cstdint>

class EventSystemManager : public eng::Behaviour<EventSystemManager, eng::EventTrigger> {
public:
    enum class DraggedDirection : int32_t { Up = 0, Down = 1, Right = 2, Left = 3, None = 4 };

    eng::SceneEvent swipeLeft;
    eng::SceneEvent swipeRight;
    eng::SceneEvent ButtonDown; ///< a press held `timeThreshold` seconds without a drag or release
    eng::SceneEvent ButtonUp;   ///< the release of a press that had no drag event

    DraggedDirection draggedDir = DraggedDirection::Up;
    float dragThreshold = 30.0f; ///< screen pixels from the press point
    float timeThreshold = 0.1f;  ///< seconds of game time before a press counts as held
    bool isDragged = false;
    bool isPointerDown = false;

    // Pointer events of the element (the trigger's own scene events still run).
    void onPointerDown(const eng::PointerEventData& e) override;
    void onDrag(const eng::PointerEventData& e) override;
    void onPointerUp(const eng::PointerEventData& e) override;

private:
    eng::Co holdCheck();
    eng::CoHandle holdCheck_;
    void classify(glm::vec2 position, glm::vec2 pressPosition);
};
