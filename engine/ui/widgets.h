#pragma once
// Interactive UI widgets: buttons, sliders, scroll bars, and the event trigger that hands raw
// pointer events to its subclasses and scene events.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace eng {

enum class SelectionTransition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Color normal = Color::white();
    Color highlighted = Color::rgb8(245, 245, 245);
    Color pressed = Color::rgb8(200, 200, 200);
    Color disabled = Color::rgb8(200, 200, 200, 128);
};

struct SpriteState {
    std::shared_ptr<Sprite> pressed;
    std::shared_ptr<Sprite> disabled;
};

/// A list of callbacks taking the new value (slider and scroll-bar changes).
class ValueChangedEvent {
public:
    using Fn = std::function<void(float)>;
    void add(Fn fn) { calls_.push_back(std::move(fn)); }
    void clear() { calls_.clear(); }
    size_t size() const { return calls_.size(); }
    void invoke(float v) const {
        auto snapshot = calls_;
        for (auto& f : snapshot) f(v);
    }

private:
    std::vector<Fn> calls_;
};

/// Base of the widgets the pointer can press. Looks follow the state: normal, pressed, disabled.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    /// The graphic whose look follows the state; empty = the Graphic on this object.
    Ref<Component> targetGraphic;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;

    /// Own flag and every opacity group above allow interaction.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    Graphic* graphic() const;

    bool acceptsPointer() const override { return isInteractable(); }
    void onPointerDown(const PointerEventData&) override { pressed_ = true; }
    void onPointerUp(const PointerEventData&) override { pressed_ = false; }
    void onDisable() override { pressed_ = false; }

    /// Applies the state look to the target graphic (the UI pass calls this before drawing).
    void applyLook();

private:
    bool pressed_ = false;
    std::shared_ptr<Sprite> normalSprite_;
    bool swapped_ = false;
};

class Button : public Behaviour<Button, Selectable> {
public:
    SceneEvent onClick;

    void onPointerClick(const PointerEventData&) override;
    /// What a click does: runs onClick when interactable. Returns whether it ran.
    bool press();
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Behaviour<Slider, Selectable> {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the start to the value (its anchors are set by the UI pass).
    Ref<RectTransform> fillRect;
    /// Placed at the value.
    Ref<RectTransform> handleRect;
    ValueChangedEvent onValueChanged;

    /// Always within [minValue, maxValue] (whole when wholeNumbers).
    float value() const;
    /// Sets (clamped) and runs onValueChanged when it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v) { value_ = v; }
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    /// Places the fill and handle for the current value.
    void updateVisuals();

private:
    float value_ = 0.0f;
    void setFromPointer(glm::vec2 p);
};

using ScrollbarDirection = SliderDirection;

class Scrollbar : public Behaviour<Scrollbar, Selectable> {
public:
    /// Handle length as a fraction of the track.
    float size = 0.2f;
    /// 0 = continuous, otherwise the value snaps to this many positions.
    int numberOfSteps = 0;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Ref<RectTransform> handleRect;
    ValueChangedEvent onValueChanged;

    float value() const;
    void setValue(float v);
    void setValueWithoutNotify(float v) { value_ = v; }

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void updateVisuals();

private:
    float value_ = 0.0f;
    void setFromPointer(glm::vec2 p);
};

/// Receives pointer down, up and drag of its element (and of children that take no pointer
/// themselves). Subclasses override the hooks (calling these to keep the scene events); scenes
/// can also wire the events. A subclass derives from Behaviour<Self, EventTrigger>.
class EventTrigger : public Behaviour<EventTrigger>, public PointerHandler {
public:
    SceneEvent pointerDown;
    SceneEvent pointerUp;
    SceneEvent drag;

    void onPointerDown(const PointerEventData&) override { pointerDown.invoke(); }
    void onPointerUp(const PointerEventData&) override { pointerUp.invoke(); }
    void onDrag(const PointerEventData&) override { drag.invoke(); }
};

} // namespace eng
