#pragma once
#include <map>
// The UI pass: lays out every canvas, routes the pointer to the top-most element that takes it,
// and draws the canvases over the 3D view. Headless runs lay out and route the same way, so
// scripts and tests can press buttons without a window.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/color.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Canvas;
class FocusScope;
class Graphic;

/// How the focused element is marked: a bright band around it, edged dark on both sides so it
/// reads on light and dark alike (canvas units of a 1.0 scale).
struct FocusRingStyle {
    Color band = Color::rgb8(255, 255, 255);
    Color edge = Color::rgb8(0, 0, 0, 200);
    float bandWidth = 5.0f;
    float edgeWidth = 2.0f;
    float gap = 4.0f; ///< between the element and the ring
};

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
    void pointerDown(glm::vec2 p) { down(press_, p); }
    void pointerMove(glm::vec2 p) { move(press_, p); }
    void pointerUp(glm::vec2 p) { up(press_, p); }
    bool pointerPressed() const { return press_.pressed; }
    /// Movement (pixels) before a press starts sending drag events.
    float dragThreshold = 10.0f;
    /// Whether the pointer comes from eng::Input each frame (off lets tests feed it directly).
    bool readInput = true;

    /// Presses and releases `element` (or the widget above it that takes the pointer) where a
    /// player would: fails with a reason when it is hidden, not interactable or covered.
    std::string click(Object* element);
    /// Clicks the top-most interactable element showing `text` (exact, else ignoring case and blanks).
    std::string clickText(std::string_view text);

    // Focus: one element of the topmost shown focus scope, moved by Tab, the arrows, the D-pad
    // and the left stick, pressed by Enter, Space and the gamepad's A.
    void addScope(FocusScope* s);
    void removeScope(FocusScope* s);
    /// The focused element; null outside every focus scope.
    Object* focused() const { return focused_.get(); }
    /// The scope focus is in; null when none is shown.
    FocusScope* focusScope() const;
    /// Whether the ring shows: hidden until a focus key or button is used, and again once the
    /// pointer moves or presses; the first key after the pointer only brings it back.
    bool focusRingShown() const { return ringShown_ && focused_.get(); }
    /// Moves focus to `element` when it can take it (in the current scope, shown, interactable).
    bool setFocus(Object* element);
    FocusRingStyle focusRing;
    /// Whether keys and the gamepad move focus (off lets tests drive the UI alone).
    bool readFocusKeys = true;

    void afterFixedSteps() override;
    void sceneLoaded(Scene& scene) override;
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
    // Focus (focus.cpp).
    void updateFocus();
    FocusScope* topScope() const;
    void collectFocusable(const FocusScope* scope);
    bool canFocus(Object* o) const;
    Object* firstFocusOf(FocusScope* scope);
    Object* nextInReadingOrder(int step);
    Object* nearestInDirection(glm::vec2 dir);
    void pressFocused();
    void pointerPressed(Object* target);
    void drawFocusRing(UiDrawList& out);

    std::vector<Canvas*> canvases_;
    std::vector<Entry> entries_;
    std::vector<Canvas*> layoutCanvases_;
    // One press of the pointer or of a further finger.
    struct Press {
        Ref<Component> target;
        PointerEventData data;
        bool pressed = false;
    };
    void down(Press& press, glm::vec2 p);
    void move(Press& press, glm::vec2 p);
    void up(Press& press, glm::vec2 p);
    void readTouches();

    Press press_;
    std::map<int64_t, Press> touchPresses_; // further fingers, by id
    std::vector<FocusScope*> scopes_;
    Ref<Component> scope_;
    ObjRef focused_;
    std::vector<const Entry*> focusable_; // of the current scope, reused every frame
    bool ringShown_ = false;
    bool ringHiddenByPointer_ = false;
    glm::ivec2 stick_{0, 0}; // the left stick's last direction, to move once per push
};

} // namespace eng
