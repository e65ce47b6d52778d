// Keyboard and gamepad focus over the laid-out UI: which element has it, how the keys move it,
// what presses it, and the ring that shows it.
#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace eng {

void FocusScope::onEnable() { UiSystem::get().addScope(this); }
void FocusScope::onDisable() {
    if (auto* ui = UiSystem::find()) ui->removeScope(this);
}

void UiSystem::addScope(FocusScope* s) {
    if (std::find(scopes_.begin(), scopes_.end(), s) == scopes_.end()) scopes_.push_back(s);
}
void UiSystem::removeScope(FocusScope* s) { std::erase(scopes_, s); }

FocusScope* UiSystem::focusScope() const { return static_cast<FocusScope*>(scope_.get()); }

namespace {

bool isAncestor(const Object* a, const Object* o) {
    for (; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// The widget focus presses on an object: its button first (a switch that is a button over a
// slider is pressed, not slid), else a slider the player may move.
Selectable* focusTarget(Object* o) {
    if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    if (auto* s = o->getComponent<Slider>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

bool pressedAny(std::initializer_list<Key> keys, std::initializer_list<GamepadButton> pads) {
    for (Key k : keys)
        if (Input::getKeyDown(k)) return true;
    for (GamepadButton b : pads)
        if (Input::getGamepadButtonDown(b)) return true;
    return false;
}

void take(std::initializer_list<Key> keys, std::initializer_list<GamepadButton> pads) {
    for (Key k : keys)
        if (Input::getKeyDown(k)) Input::consumeKey(k);
    for (GamepadButton b : pads)
        if (Input::getGamepadButtonDown(b)) Input::consumeGamepadButton(b);
}

constexpr float kStickPush = 0.5f;

// Reading order: the higher row first (y grows upwards), then left to right.
bool readsBefore(const UiFrame& a, const UiFrame& b) {
    const glm::vec2 ca = a.screenCenter(), cb = b.screenCenter();
    const float rowTolerance = 0.5f * std::min(a.screenSize().y, b.screenSize().y);
    if (std::fabs(ca.y - cb.y) > rowTolerance) return ca.y > cb.y;
    return ca.x < cb.x;
}

} // namespace

FocusScope* UiSystem::topScope() const {
    if (scopes_.empty()) return nullptr;
    // The one drawn last among the shown: a pop-up over its screen, an ad over everything.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->alpha <= 0.0f || !it->blocksRaycasts) continue;
        if (auto* s = it->object->getComponent<FocusScope>(); s && s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

bool UiSystem::canFocus(Object* o) const {
    if (!o || !o->activeInHierarchy()) return false;
    for (const Entry* e : focusable_)
        if (e->object == o) return true;
    return false;
}

void UiSystem::collectFocusable(const FocusScope* scope) {
    focusable_.clear();
    if (!scope) return;
    const Object* root = scope->object();
    for (const Entry& e : entries_) {
        if (e.alpha <= 0.0f || !e.blocksRaycasts || !e.interactable) continue;
        Selectable* s = focusTarget(e.object);
        if (!s || !s->isInteractable()) continue;
        const glm::vec2 size = e.frame.screenSize();
        if (size.x < 1.0f || size.y < 1.0f || !isAncestor(root, e.object)) continue;
        focusable_.push_back(&e);
    }
}

Object* UiSystem::firstFocusOf(FocusScope* scope) {
    Object* back = scope->remembered_.get();
    scope->remembered_ = nullptr;
    if (canFocus(back)) return back;
    for (const ObjRef& r : scope->firstFocus)
        if (canFocus(r.get())) return r.get();
    const Entry* first = nullptr;
    for (const Entry* e : focusable_)
        if (!first || readsBefore(e->frame, first->frame)) first = e;
    return first ? first->object : nullptr;
}

Object* UiSystem::nextInReadingOrder(int step) {
    if (focusable_.empty()) return nullptr;
    // Stable: a row tolerance makes the order not quite strict for elements far apart.
    std::stable_sort(focusable_.begin(), focusable_.end(),
                     [](const Entry* a, const Entry* b) { return readsBefore(a->frame, b->frame); });
    const int n = int(focusable_.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (focusable_[size_t(i)]->object == focused_.get()) at = i;
    if (at < 0) return focusable_.front()->object;
    return focusable_[size_t(((at + step) % n + n) % n)]->object;
}

Object* UiSystem::nearestInDirection(glm::vec2 dir) {
    const UiFrame* from = frameOf(focused_.get());
    if (!from) return nullptr;
    const glm::vec2 c = from->screenCenter();
    const Object* best = nullptr;
    float bestScore = 0;
    for (const Entry* e : focusable_) {
        if (e->object == focused_.get()) continue;
        // The nearest edge-to-edge gap along the direction, so a wide neighbour beside a small
        // one is not passed over; sideways distance costs twice as much.
        const glm::vec2 d = e->frame.screenCenter() - c;
        const glm::vec2 half = (from->screenSize() + e->frame.screenSize()) * 0.5f;
        const float along = glm::dot(d, dir);
        const float alongGap = along - std::fabs(glm::dot(half, dir));
        const glm::vec2 side{-dir.y, dir.x};
        const float across = std::max(0.0f, std::fabs(glm::dot(d, side)) - std::fabs(glm::dot(half, side)));
        if (along <= 1.0f) continue;
        const float score = std::max(alongGap, 0.0f) + 2.0f * across + 0.01f * along;
        if (!best || score < bestScore) {
            best = e->object;
            bestScore = score;
        }
    }
    return const_cast<Object*>(best);
}

bool UiSystem::setFocus(Object* element) {
    layout();
    FocusScope* top = topScope();
    collectFocusable(top);
    if (!canFocus(element)) return false;
    scope_ = Ref<Component>(top);
    focused_ = ObjRef(element);
    return true;
}

// A press of the mouse, a finger or a script hides the ring (the player points now) and takes
// focus along to the control it pressed: a pop-up that control opens gives focus back to it.
void UiSystem::pointerPressed(Object* target) {
    ringShown_ = false;
    ringHiddenByPointer_ = true;
    if (!target || !scope_.get() || topScope() != focusScope()) return;
    collectFocusable(focusScope());
    if (canFocus(target)) focused_ = ObjRef(target);
}

void UiSystem::pressFocused() {
    Object* o = focused_.get();
    if (!o) return;
    if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) b->press();
    else click(o);
}

void UiSystem::updateFocus() {
    if (Input::pointerDelta() != glm::vec2(0) || !Input::mouseEdges().empty()) {
        ringShown_ = false;
        ringHiddenByPointer_ = true;
    }
    if (scopes_.empty() && !scope_.get()) return;
    if (!scopes_.empty()) layout();
    FocusScope* top = topScope();
    if (top != focusScope()) {
        // A scope covered by another keeps where focus was for when it shows again; one that
        // closed forgets it, and starts on its main action next time.
        if (FocusScope* old = focusScope())
            old->remembered_ = old->object()->activeInHierarchy() ? focused_ : ObjRef();
        scope_ = Ref<Component>(top);
        focused_ = nullptr;
    }
    collectFocusable(top);
    if (!top) return;
    if (!canFocus(focused_.get())) focused_ = ObjRef(firstFocusOf(top));
    if (!readFocusKeys) return;

    // The gamepad's B is the back key wherever focus is; outside a scope it is the horn.
    if (Input::getGamepadButtonDown(GamepadButton::East)) {
        Input::consumeGamepadButton(GamepadButton::East);
        Input::tapKeyThisFrame(Key::Escape);
    }

    using G = GamepadButton;
    const glm::vec2 stickNow{Input::getGamepadAxis(GamepadAxis::LeftX), -Input::getGamepadAxis(GamepadAxis::LeftY)};
    const glm::ivec2 stick{std::fabs(stickNow.x) >= kStickPush ? (stickNow.x > 0 ? 1 : -1) : 0,
                           std::fabs(stickNow.y) >= kStickPush && std::fabs(stickNow.y) > std::fabs(stickNow.x)
                               ? (stickNow.y > 0 ? 1 : -1)
                               : 0};
    const glm::ivec2 pushed = stick != stick_ ? stick : glm::ivec2(0);
    stick_ = stick;
    const bool up = pressedAny({Key::Up}, {G::DpadUp}) || pushed.y > 0;
    const bool down = pressedAny({Key::Down}, {G::DpadDown}) || pushed.y < 0;
    const bool left = pressedAny({Key::Left}, {G::DpadLeft}) || (pushed.x < 0 && pushed.y == 0);
    const bool right = pressedAny({Key::Right}, {G::DpadRight}) || (pushed.x > 0 && pushed.y == 0);
    const bool tab = Input::getKeyDown(Key::Tab);
    // Taps that fell inside one frame each move once.
    const int tabs = Input::getKeyDownCount(Key::Tab);
    const int steps = std::max({1, Input::getKeyDownCount(Key::Up), Input::getKeyDownCount(Key::Down),
                                Input::getKeyDownCount(Key::Left), Input::getKeyDownCount(Key::Right)});
    const bool press = pressedAny({Key::Return, Key::Space}, {G::South});
    const bool prevStep = Input::getGamepadButtonDown(G::LeftShoulder) || (top->arrowsStep && left);
    const bool nextStep = Input::getGamepadButtonDown(G::RightShoulder) || (top->arrowsStep && right);
    if (!(up || down || left || right || tab || press || prevStep || nextStep)) return;
    // Focus keys are the UI's while it has focus: they never also steer or brake.
    take({Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab, Key::Return, Key::Space},
         {G::DpadUp, G::DpadDown, G::DpadLeft, G::DpadRight, G::South, G::LeftShoulder, G::RightShoulder});
    if (!ringShown_) {
        ringShown_ = true;
        // The first key after the pointer only shows where focus is; before any pointer use,
        // focus is where it starts, and the key acts at once.
        if (ringHiddenByPointer_) {
            ringHiddenByPointer_ = false;
            return;
        }
    }
    if (prevStep || nextStep) {
        Object* target = (prevStep ? top->previous : top->next).get();
        if (auto* b = target ? target->getComponent<Button>() : nullptr) b->press();
        if (top->arrowsStep && (left || right)) return;
    }
    auto* slider = focused_.get() ? focused_->getComponent<Slider>() : nullptr;
    if (slider && !focused_->getComponent<Button>() && (left || right)) {
        const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) * 0.1f;
        slider->setValue(slider->value() + (right ? step : -step));
        return;
    }
    for (int i = 0; i < (tab ? tabs : steps); ++i) {
        Object* to = nullptr;
        if (tab) {
            const bool back = Input::getKey(Key::LeftShift) || Input::getKey(Key::RightShift);
            to = nextInReadingOrder(back ? -1 : 1);
        } else if (up || down || left || right) {
            to = nearestInDirection(up ? glm::vec2(0, 1) : down ? glm::vec2(0, -1) : left ? glm::vec2(-1, 0) : glm::vec2(1, 0));
        }
        if (to) focused_ = ObjRef(to);
    }
    if (press) pressFocused();
}

void UiSystem::drawFocusRing(UiDrawList& out) {
    if (!focusRingShown()) return;
    const UiFrame* f = frameOf(focused_.get());
    if (!f) return;
    const float s = std::max(f->scale.x, 0.1f);
    const FocusRingStyle& r = focusRing;
    auto ring = [&](float inset, float width, Color color) {
        const glm::vec2 a = f->screenMin() - glm::vec2((r.gap + inset + width) * s);
        const glm::vec2 b = f->screenMax() + glm::vec2((r.gap + inset + width) * s);
        const float w = std::max(width * s, 2.0f); // never thinner than a line on a small window
        const UiRect sides[4] = {{{a.x, b.y - w}, {b.x, b.y}, {0, 0, 1, 1}},
                                 {{a.x, a.y}, {b.x, a.y + w}, {0, 0, 1, 1}},
                                 {{a.x, a.y + w}, {a.x + w, b.y - w}, {0, 0, 1, 1}},
                                 {{b.x - w, a.y + w}, {b.x, b.y - w}, {0, 0, 1, 1}}};
        out.addRects(nullptr, sides, color);
    };
    ring(-r.edgeWidth, r.bandWidth + 2 * r.edgeWidth, r.edge);
    ring(0, r.bandWidth, r.band);
}

} // namespace eng
