#pragma once
// The UI pass: lays out every canvas, routes the pointer to the top-most element that takes it,
// and draws the canvases over the 3D view. Headless runs lay out and route the same way, so
// scripts and tests can press buttons without a window.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Canvas;
class Graphic;

class UiSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Ui;
    UiSystem();
    static UiSystem& get() { return Engine::current().system<UiSystem>(); }
    static UiSystem* find() { return Engine::exists() ? Engine::current().findSystem<UiSystem>() : nullptr; }

    void add(Canvas* c);
    void remove(Canvas* c);
    /// Enabled canvases in drawing order.
    std::vector<Canvas*> canvases() const;

    /// Recomputes every element's frame for the current screen size and widget values.
    void layout();

    struct Hit {
        Object* object = nullptr;           ///< the object of the graphic hit
        Component* handler = nullptr;       ///< the component that takes the event (may refuse it)
    };
    /// The top-most pointer target under a screen point (pixels, bottom-left origin, y up).
    Hit raycast(glm::vec2 screenPoint);
    /// Whether the point is over a UI element that blocks the pointer.
    bool pointerOverUi(glm::vec2 screenPoint) { return raycast(screenPoint).object != nullptr; }
    /// The last laid-out frame of an object under a canvas; null when it is not shown.
    const UiFrame* frameOf(const Object* o) const;

    // The pointer (the window's mouse or touch, or scripted taps), in screen points.
    void pointerDown(glm::vec2 p);
    void pointerMove(glm::vec2 p);
    void pointerUp(glm::vec2 p);
    bool pointerPressed() const { return pressed_; }
    /// Movement (pixels) before a press starts sending drag events.
    float dragThreshold = 10.0f;
    /// Whether the pointer comes from eng::Input each frame (off lets tests feed it directly).
    bool readInput = true;

    /// Presses and releases `element` (or the widget above it that takes the pointer) where a
    /// player would: fails with a reason when it is hidden, not interactable or covered.
    std::string click(Object* element);
    /// Clicks the top-most interactable element showing `text` (exact, else ignoring case and blanks).
    std::string clickText(std::string_view text);

    void afterFixedSteps() override;
    void draw(UiDrawList& out);

private:
    struct Entry {
        Object* object;
        UiFrame frame;
        float alpha;
        bool interactable;
        bool blocksRaycasts;
    };
    void visit(Object* o, const UiFrame& parent, float alpha, bool interactable, bool blocks, bool root);
    Component* handlerFor(Object* o) const;
    void collectCanvases(std::vector<Canvas*>& out) const;

    std::vector<Canvas*> canvases_;
    std::vector<Entry> entries_;
    std::vector<Canvas*> layoutCanvases_;
    Ref<Component> pressTarget_;
    PointerEventData press_;
    bool pressed_ = false;
};

} // namespace eng
