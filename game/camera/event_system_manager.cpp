#include "game/camera/event_system_manager.h"

#include "engine/core/log.h"

#include <cmath>

void EventSystemManager::onPointerDown(const eng::PointerEventData& e) {
    EventTrigger::onPointerDown(e);
    isPointerDown = true;
    // A check left over from a quick earlier tap would time this press from the wrong start.
    if (holdCheck_) stopCoroutine(holdCheck_);
    holdCheck_ = startCoroutine(holdCheck());
    eng::log("On Pointer Down");
}

eng::Co EventSystemManager::holdCheck() {
    co_await eng::wait(timeThreshold);
    if (!isDragged && isPointerDown) ButtonDown.invoke();
}

void EventSystemManager::onDrag(const eng::PointerEventData& e) {
    EventTrigger::onDrag(e);
    const glm::vec2 position = e.position, pressPosition = e.pressPosition;
    // Only the first drag event of a press can make a swipe; any drag rules out hold and tap.
    if (!isDragged && isPointerDown) {
        if (glm::length(position - pressPosition) > dragThreshold) {
            isDragged = true;
            classify(position, pressPosition);
        }
        isPointerDown = false;
    }
    eng::log("on drag");
}

void EventSystemManager::classify(glm::vec2 position, glm::vec2 pressPosition) {
    const glm::vec2 d = glm::normalize(position - pressPosition);
    if (std::fabs(d.x) > std::fabs(d.y)) draggedDir = d.x > 0 ? DraggedDirection::Right : DraggedDirection::Left;
    else draggedDir = d.y > 0 ? DraggedDirection::Up : DraggedDirection::Down;
    if (draggedDir == DraggedDirection::Right) swipeRight.invoke();
    else if (draggedDir == DraggedDirection::Left) swipeLeft.invoke();
}

void EventSystemManager::onPointerUp(const eng::PointerEventData& e) {
    EventTrigger::onPointerUp(e);
    if (isPointerDown) ButtonUp.invoke();
    isDragged = false;
    isPointerDown = false;
    eng::log("OnPointerUp called.");
}
