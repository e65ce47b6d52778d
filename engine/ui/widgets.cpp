/*
 * Gives buttons, sliders and scroll bars their behaviour. Pointer events become values through the
 * track's laid-out frame, and values become anchors, which the UI pass sets before it lays out the
 * fill and handle. Pointer input and looks both consult the same interactable test. Values are
 * limited when read rather than when stored, and listeners hear only of changes in the value as
 * read.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace eng {

// Checks every enabled group upwards. A group that ignores its parents ends the walk, but only
// after its own flag has been honoured.
bool Selectable::isInteractable() const {
    if (!interactable) return false;
    for (Object* o = object(); o; o = o->parent()) {
        if (auto* g = o->getComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Graphic* Selectable::graphic() const {
    if (auto* g = dynamic_cast<Graphic*>(targetGraphic.get())) return g;
    return object() ? object()->getComponent<Graphic>() : nullptr;
}

void Selectable::applyLook() {
    Graphic* g = graphic();
    if (!g) return;
    const bool disabled = !isInteractable();
    const bool down = pressed_ && !disabled;
    switch (transition) {
    case SelectionTransition::None:
        g->tint_ = Color::white();
        break;
    case SelectionTransition::ColorTint:
        g->tint_ = disabled ? colors.disabled : down ? colors.pressed : colors.normal;
        break;
    case SelectionTransition::SpriteSwap: {
        g->tint_ = Color::white();
        auto* img = dynamic_cast<Image*>(g);
        if (!img) break;
        std::shared_ptr<Sprite> want = disabled ? spriteState.disabled : down ? spriteState.pressed : nullptr;
        if (want) {
            // Saved only on the first swap. Going straight from pressed to disabled would
            // otherwise store the pressed sprite as the normal one.
            if (!swapped_) normalSprite_ = img->sprite;
            img->sprite = want;
            swapped_ = true;
        } else if (swapped_) {
            img->sprite = normalSprite_;
            swapped_ = false;
        }
        break;
    }
    }
}

void Button::onPointerClick(const PointerEventData&) { press(); }

bool Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return false;
    onClick.invoke();
    return true;
}

// ---- slider ------------------------------------------------------------------------------------

namespace {
bool reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
bool vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }

// The track a fill or handle moves in: the parent of the handle (or fill), else the widget itself.
const UiFrame& trackOf(const Component& widget, const Ref<RectTransform>& handle, const Ref<RectTransform>& fill) {
    // The handle's parent is preferred to the fill's. Frames come from the last layout, so the
    // pointer is measured against what was last laid out.
    for (const auto* r : {&handle, &fill})
        if (RectTransform* rt = r->get())
            if (Object* p = rt->object()->parent())
                if (auto* prt = p->getComponent<RectTransform>()) return prt->frame();
    if (auto* own = widget.object()->getComponent<RectTransform>()) return own->frame();
    // Static, because the function returns a reference that must outlive the call.
    static const UiFrame none;
    return none;
}

float along(const UiFrame& f, glm::vec2 p, bool vert, bool rev) {
    glm::vec2 a = f.screenMin(), b = f.screenMax();
    // On a track from 100 to 300, a pointer at 150 gives 0.25, or 0.75 when reversed. A track
    // without length gives 0 before reversal.
    float t = vert ? (b.y > a.y ? (p.y - a.y) / (b.y - a.y) : 0.0f) : (b.x > a.x ? (p.x - a.x) / (b.x - a.x) : 0.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    return rev ? 1.0f - t : t;
}
} // namespace

float Slider::value() const {
    // Sorted because std::clamp needs its lower bound first, while minValue may exceed maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::clamp(value_, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float before = value();
    value_ = v;
    // Compares values as read: with whole numbers, going from 2.1 to 2.4 stays at 2 and tells
    // nobody.
    if (value() != before) onValueChanged.invoke(value());
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. An inverted range works too: from 10 to 0, the value 7.5 gives -2.5
    // / -10 = 0.25.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) { setFromPointer(e.position); }

void Slider::setFromPointer(glm::vec2 p) {
    if (!isInteractable()) return;
    setNormalizedValue(along(trackOf(*this, handleRect, fillRect), p, vertical(direction), reversed(direction)));
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool vert = vertical(direction), rev = reversed(direction);
    if (RectTransform* f = fillRect.get()) {
        // Both anchors are reset first, so a changed direction leaves no old edge behind. At t =
        // 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        float& lo = vert ? f->anchorMin.y : f->anchorMin.x;
        float& hi = vert ? f->anchorMax.y : f->anchorMax.x;
        if (rev) lo = 1.0f - t;
        else hi = t;
    }
    if (RectTransform* h = handleRect.get()) {
        float pos = rev ? 1.0f - t : t;
        // Both anchors share one point along the track, so the handle's length there comes from
        // its own size delta.
        h->anchorMin = vert ? glm::vec2(0, pos) : glm::vec2(pos, 0);
        h->anchorMax = vert ? glm::vec2(1, pos) : glm::vec2(pos, 1);
    }
}

// ---- scroll bar --------------------------------------------------------------------------------

float Scrollbar::value() const {
    float v = std::clamp(value_, 0.0f, 1.0f);
    // Five steps have four gaps: 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. A single step would
    // divide by zero and is left out.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / float(numberOfSteps - 1);
    return v;
}

void Scrollbar::setValue(float v) {
    float before = value();
    value_ = v;
    if (value() != before) onValueChanged.invoke(value());
}

void Scrollbar::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    setFromPointer(e.position);
}

void Scrollbar::onDrag(const PointerEventData& e) { setFromPointer(e.position); }

void Scrollbar::setFromPointer(glm::vec2 p) {
    if (!isInteractable()) return;
    const SliderDirection d = direction;
    const UiFrame& track = trackOf(*this, handleRect, {});
    const float len = vertical(d) ? track.screenSize().y : track.screenSize().x;
    const float handle = std::clamp(size, 0.0f, 1.0f);
    // The handle's middle follows the pointer; its travel is the track minus its own length.
    float t = along(track, p, vertical(d), reversed(d));
    float travel = 1.0f - handle;
    // With a handle of 0.2, the pointer at 0.1 gives 0, at 0.5 gives 0.5 and at 0.9 gives 1.
    // Results outside that range are clamped by value(), and a handle filling the track gives 0.
    setValue(travel > 0 && len > 0 ? (t - handle * 0.5f) / travel : 0.0f);
}

void Scrollbar::updateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    const SliderDirection d = direction;
    const float handle = std::clamp(size, 0.0f, 1.0f);
    float start = value() * (1.0f - handle);
    // Mirrors the whole handle, not just its start: with handle 0.2 and value 0.25, start 0.2
    // becomes 0.6, so it spans 0.6 to 0.8.
    if (reversed(d)) start = 1.0f - handle - start;
    if (vertical(d)) {
        h->anchorMin = {0, start};
        h->anchorMax = {1, start + handle};
    } else {
        h->anchorMin = {start, 0};
        h->anchorMax = {start + handle, 1};
    }
}

} // namespace eng
