/*
 * Lays out the canvases, routes pointer input to their elements and draws them. Each layout walks
 * the object trees and rebuilds one flat list of entries, parents before children; drawing reads
 * it forwards and hit tests read it backwards, so what is drawn last is hit first. A press
 * remembers the handler it began on, and later moves and the release go to that handler wherever
 * the pointer is. Layout is repeated before presses, clicks and drawing because handlers and game
 * code may have changed the tree. Pointers into the list hold only until the next layout.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace eng {

// ---- layout helpers ----------------------------------------------------------------------------

void RectTransform::setOffsets(glm::vec2 mn, glm::vec2 mx) {
    sizeDelta = mx - mn;
    // Uses the size just set. Corners at 10 and 110 with pivot 0.5 give size 100 and position 60.
    anchoredPosition = mn + sizeDelta * pivot;
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // The upper-right offsets count from the parent's far corner, so those margins are negated.
    // Margins of 10 on both sides make sizeDelta -20, and a parent 200 wide leaves 180.
    setOffsets({left, bottom}, {-right, -top});
}

void RectTransform::setScreenPosition(glm::vec2 p) {
    // Brings the stored parent values up to date before they are used; the layout at the end makes
    // frame() show the new place. Both rebuild the entry list, so this must not be called while
    // that list is being walked.
    if (auto* ui = UiSystem::find()) ui->layout();
    glm::vec2 s = parentScale_;
    if (std::abs(s.x) < 1e-6f) s.x = 1e-6f;
    if (std::abs(s.y) < 1e-6f) s.y = 1e-6f;
    // Undoes the placement done in visit(). With the parent's origin at 100, scale 2 and reference
    // 50, screen point 300 gives (300 - 100) / 2 - 50 = 50.
    anchoredPosition = (p - parentOrigin_) / s - anchorRef_;
    if (auto* ui = UiSystem::find()) ui->layout();
}

float canvasScaleFactor(glm::vec2 screen, glm::vec2 ref, float match) {
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blending the logarithms gives a weighted geometric mean of the two ratios. A screen of
    // 2560x720 against 1280x720 has logs 1 and 0, so match 0 gives 2, match 1 gives 1 and match
    // 0.5 about 1.41.
    float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    return std::exp2(lw + (lh - lw) * match);
}

float canvasExpandFactor(glm::vec2 screen, glm::vec2 ref) {
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // The smaller ratio lets the whole reference area fit; the canvas gains room along the other
    // axis.
    return std::min(screen.x / ref.x, screen.y / ref.y);
}

float Canvas::scaleFactor() const {
    switch (scaleMode) {
    // Kept above zero because size() and layout() divide by it.
    case CanvasScaleMode::ConstantPixelSize: return std::max(constantScale, 1e-4f);
    case CanvasScaleMode::ScaleWithScreenSize: return canvasScaleFactor(Screen::size(), referenceResolution, matchWidthOrHeight);
    case CanvasScaleMode::Expand: break;
    }
    return canvasExpandFactor(Screen::size(), referenceResolution);
}

glm::vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

void Canvas::onEnable() { UiSystem::get().add(this); }
void Canvas::onDisable() {
    if (auto* ui = UiSystem::find()) ui->remove(this);
}

// ---- the system --------------------------------------------------------------------------------

UiSystem::UiSystem() {
    RenderSystem::get().setOverlay([this](UiDrawList& out) { draw(out); });
}

void UiSystem::add(Canvas* c) {
    // A canvas is held once however often it is added. The order of adding decides between
    // canvases of equal sorting order.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UiSystem::remove(Canvas* c) {
    std::erase(canvases_, c);
    entries_.clear(); // may hold objects of the removed canvas
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    collectCanvases(out);
    return out;
}

void UiSystem::collectCanvases(std::vector<Canvas*>& out) const {
    out.assign(canvases_.begin(), canvases_.end());
    // A canvas inside another canvas's tree is drawn as part of that tree.
    std::erase_if(out, [](Canvas* c) {
        // Only an ancestor canvas that is active and enabled absorbs this one; under a disabled
        // one it is laid out as a root of its own.
        for (Object* p = c->object()->parent(); p; p = p->parent())
            if (auto* pc = p->getComponent<Canvas>(); pc && pc->isActiveAndEnabled()) return true;
        return false;
    });
    // Stable by sorting order. Insertion sort: a handful of canvases, and std::stable_sort
    // takes a heap buffer on every call.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
}

namespace {
std::size_t subtreeSize(const Object* o) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < o->childCount(); ++i) n += subtreeSize(o->child(i));
    return n;
}
constexpr std::size_t kSpareEntries = 64; // UI made after the scene (the ad overlay's)
} // namespace

// Room for every element of the scene's canvases, those switched off too: a panel shown in the
// middle of a level (its result) is laid out and offers focus without allocating.
void UiSystem::sceneLoaded(Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Object* root : scene.rootObjects()) root->collectComponentsInChildren(canvases, true);
    std::size_t n = kSpareEntries;
    // A canvas nested in another is counted twice, so the estimate errs on the high side. It is
    // only a reservation: a longer list still works, but allocates.
    for (const Canvas* c : canvases) n += subtreeSize(c->object());
    entries_.reserve(n);
    focusable_.reserve(n);
}

// Appends one element and then its children, passing down the frame and the group state. An
// inactive object drops out with its whole subtree, and one without a RectTransform hands its
// parent's frame on unchanged. For `root` the frame has already been set by layout().
void UiSystem::visit(Object* o, const UiFrame& parent, float alpha, bool interactable, bool blocks, bool root) {
    if (!o->activeInHierarchy()) return;
    UiFrame f = parent;
    if (auto* rt = o->getComponent<RectTransform>(); rt && !root) {
        // Widgets place their fill and handle from their value before those are laid out.
        if (auto* s = o->getComponent<Slider>()) s->updateVisuals();
        if (auto* s = o->getComponent<Scrollbar>()) s->updateVisuals();
        const glm::vec2 pmin = parent.min, pmax = parent.max;
        // In a parent spanning 0 to 200, anchors at 0.5, size 100, pivot 0.5 and position 10 put
        // the pivot at 110, with min -50 and max 50 around it.
        const glm::vec2 amin = pmin + rt->anchorMin * (pmax - pmin);
        const glm::vec2 amax = pmin + rt->anchorMax * (pmax - pmin);
        const glm::vec2 size = (amax - amin) + rt->sizeDelta;
        const glm::vec2 ref = amin + (amax - amin) * rt->pivot;
        const glm::vec2 pivotPos = ref + rt->anchoredPosition;
        const glm::vec3 ls = o->transform.localScale();
        // The origin uses the parent's scale alone. The local scale enters only f.scale, which is
        // why it grows the element around its pivot.
        f.origin = parent.origin + parent.scale * pivotPos;
        f.scale = parent.scale * glm::vec2(ls.x, ls.y);
        f.min = -size * rt->pivot;
        f.max = size * (glm::vec2(1.0f) - rt->pivot);
        rt->frame_ = f;
        rt->parentOrigin_ = parent.origin;
        rt->parentScale_ = parent.scale;
        rt->anchorRef_ = ref;
    } else {
        if (auto* s = o->getComponent<Slider>()) s->updateVisuals();
        if (auto* s = o->getComponent<Scrollbar>()) s->updateVisuals();
    }
    if (auto* g = o->getComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
        // Normally opacity multiplies, 0.5 inside 0.5 giving 0.25, and a flag switched off above
        // cannot be switched on again below. Ignoring the parents starts afresh from this group's
        // values.
        if (g->ignoreParentGroups) {
            alpha = g->alpha;
            interactable = g->interactable;
            blocks = g->blocksRaycasts;
        } else {
            alpha *= g->alpha;
            interactable = interactable && g->interactable;
            blocks = blocks && g->blocksRaycasts;
        }
    }
    entries_.push_back({o, f, alpha, interactable, blocks});
    for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i), f, alpha, interactable, blocks, false);
}

void UiSystem::layout() {
    entries_.clear();
    collectCanvases(layoutCanvases_);  // reused: laying out every frame allocates nothing
    for (Canvas* c : layoutCanvases_) {
        const float s = c->scaleFactor();
        UiFrame root;
        root.origin = {0, 0};
        root.scale = {s, s};
        root.min = {0, 0};
        root.max = Screen::size() / s;
        // The canvas's own rectangle is the whole screen, whatever its anchors and size say.
        if (auto* rt = c->object()->getComponent<RectTransform>()) {
            rt->frame_ = root;
            rt->parentOrigin_ = {0, 0};
            rt->parentScale_ = {s, s};
            rt->anchorRef_ = {0, 0};
        }
        visit(c->object(), root, 1.0f, true, true, true);
    }
}

const UiFrame* UiSystem::frameOf(const Object* o) const {
    for (const auto& e : entries_)
        if (e.object == o) return &e.frame;
    return nullptr;
}

// Climbs from the element to the nearest canvas, so a press on a button's label reaches the
// button. Disabled components are passed over, but a handler that refuses the pointer is still
// returned and hides those above it.
Component* UiSystem::handlerFor(Object* o) const {
    for (Object* p = o; p; p = p->parent()) {
        for (const auto& c : p->components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
        if (p->getComponent<Canvas>()) break;
    }
    return nullptr;
}

UiSystem::Hit UiSystem::raycast(glm::vec2 p) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->blocksRaycasts || !it->frame.contains(p)) continue;
        // The list may be older than the last change, so objects switched off or destroyed since
        // are passed over.
        if (it->object->destroyed() || !it->object->activeInHierarchy()) continue;
        bool target = false;
        for (const auto& c : it->object->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled()) target = true;
        if (!target) continue;
        // The first target ends the search even when it has no handler: it blocks what lies
        // beneath. Opacity is not tested, so an invisible element can block too.
        return {it->object, handlerFor(it->object)};
    }
    return {};
}

void UiSystem::down(Press& press, glm::vec2 p) {
    layout();
    Hit h = raycast(p);
    // Clears the drag state left by the previous press.
    press.data = {};
    press.data.position = press.data.pressPosition = p;
    press.pressed = true;
    press.target = nullptr;
    // A refusing handler is not remembered, so the moves and the release of this press reach
    // nobody.
    if (auto* ph = dynamic_cast<PointerHandler*>(h.handler); ph && ph->acceptsPointer()) {
        press.target = Ref<Component>(h.handler);
        ph->onPointerDown(press.data);
    }
    pointerPressed(press.target ? press.target->object() : nullptr);
    // The mouse's press on a control: its place across the window then tilts nothing.
    if (&press == &press_) Input::setPointerOnUi(h.object != nullptr);
}

void UiSystem::move(Press& press, glm::vec2 p) {
    PointerEventData& d = press.data;
    if (!press.pressed || p == d.position) return;
    d.delta = p - d.position;
    d.position = p;
    // Measured from where the press began, and once set it lasts for the whole press. With a
    // threshold of 10 and three moves of 4 in one direction, onDrag first runs on the third and
    // gets a delta of 4, not 12.
    if (!d.dragging && glm::length(p - d.pressPosition) >= dragThreshold) d.dragging = true;
    if (!d.dragging) return;
    if (auto* ph = dynamic_cast<PointerHandler*>(press.target.get()); ph && press.target->isActiveAndEnabled())
        ph->onDrag(d);
}

void UiSystem::up(Press& press, glm::vec2 p) {
    if (!press.pressed) return;
    move(press, p);
    // The press is closed before the handler runs, so a nested release finds nothing to do.
    press.pressed = false;
    if (&press == &press_) Input::setPointerOnUi(false);
    Component* target = press.target.get();
    press.target = nullptr;
    auto* ph = dynamic_cast<PointerHandler*>(target);
    if (!ph) return;
    ph->onPointerUp(press.data);
    if (!target->isActiveAndEnabled()) return;
    layout();
    // A click needs the release over the same handler, tested on a fresh layout because
    // onPointerUp may have moved things. A drag ending there clicks as well; `dragging` in the
    // data tells them apart.
    if (raycast(p).handler == target && ph->acceptsPointer()) ph->onPointerClick(press.data);
}

// Fingers beyond the one that drives the pointer press, drag and lift on their own (hold GAS with
// one, steer with another). A finger down and up within one frame is a tap.
void UiSystem::readTouches() {
    for (const Input::Touch& t : Input::touches()) {
        // Touches count y from the top: 100 on a screen 720 high becomes 620.
        const glm::vec2 p{t.position.x, float(Screen::height()) - t.position.y};
        auto it = touchPresses_.find(t.id);
        if (it == touchPresses_.end()) {
            it = touchPresses_.emplace(t.id, Press{}).first;
            down(it->second, p);
        } else {
            move(it->second, p);
        }
        if (!t.down) {
            up(it->second, p);
            // Forgetting the id lets a later touch with the same id begin a new press.
            touchPresses_.erase(it);
        }
    }
}

void UiSystem::afterFixedSteps() {
    if (!readInput) return;
    const auto toScreen = [](glm::vec2 raw) { return glm::vec2{raw.x, float(Screen::height()) - raw.y}; };
    // Every press and release where it happened, so a click shorter than a frame still clicks.
    for (const InputEdge& e : Input::mouseEdges()) {
        if (e.index != 0) continue;
        if (e.down) pointerDown(toScreen(e.pointer));
        else pointerUp(toScreen(e.pointer));
    }
    if (Input::getMouseButton(0)) pointerMove(toScreen(Input::pointerPosition()));
    readTouches();
    updateFocus();
}

void UiSystem::draw(UiDrawList& out) {
    layout();
    for (const auto& e : entries_) {
        if (e.alpha <= 0.0f) continue;
        // Looks are applied before the element's graphics read stateTint() below.
        for (const auto& c : e.object->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) s->applyLook();
        // By index, not a copied list: drawing stays free of allocations, and a component added
        // meanwhile cannot invalidate the walk.
        const auto& comps = e.object->components();
        for (std::size_t i = 0; i < comps.size(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(comps[i].get()); g && g->isActiveAndEnabled())
                g->populate(out, e.frame, e.alpha, g->stateTint());
    }
    drawFocusRing(out);
}

// ---- automation --------------------------------------------------------------------------------

std::string UiSystem::click(Object* element) {
    if (!element) return "no such element";
    const std::string name = element->path();
    if (!element->activeInHierarchy()) return name + " is not active";
    layout();
    Component* handler = handlerFor(element);
    if (!handler) return name + " does not take the pointer";
    auto* ph = dynamic_cast<PointerHandler*>(handler);
    if (!ph->acceptsPointer()) return name + " is not interactable";
    // Aims at the handler's rectangle, which may be larger than that of the label inside it.
    const UiFrame* f = frameOf(handler->object());
    if (!f) f = frameOf(element);
    if (!f) return name + " is not on an active canvas";
    // Copied out because pointerDown() lays out again, after which f is no longer valid.
    glm::vec2 a = f->screenMin(), b = f->screenMax();
    if (b.x - a.x < 0.5f || b.y - a.y < 0.5f) return name + " has no area on screen";
    // Where a finger would go: the middle first, then further in from each corner.
    const glm::vec2 tries[] = {{0.5f, 0.5f}, {0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f},
                               {0.2f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}, {0.8f, 0.2f}};
    Hit blocker;
    for (glm::vec2 t : tries) {
        glm::vec2 p = a + (b - a) * t;
        Hit h = raycast(p);
        if (h.handler == handler) {
            pointerDown(p);
            pointerUp(p);
            return {};
        }
        if (!blocker.object) blocker = h;
    }
    if (!blocker.object) return name + " shows nothing the pointer can hit";
    if (blocker.object != element) return name + " is covered by " + blocker.object->path();
    return name + " does not take the pointer";
}

namespace {
std::string normalised(std::string_view s) {
    std::string out;
    // "Play  Now" and "PLAYNOW" both become "playnow". The casts matter because the character
    // functions are undefined for negative values.
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

std::string UiSystem::clickText(std::string_view text) {
    layout();
    // Matches are gathered before any is clicked, since click() rebuilds the list being walked.
    // Walking backwards puts the topmost first.
    std::vector<Object*> exact, loose;
    const std::string want = normalised(text);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->alpha <= 0.0f) continue;
        for (Text* t : it->object->getComponents<Text>()) {
            if (!t->isActiveAndEnabled()) continue;
            if (t->text == text) exact.push_back(it->object);
            else if (normalised(t->text) == want) loose.push_back(it->object);
        }
    }
    if (exact.empty() && loose.empty()) {
        std::string out = "no shown text reads \"";
        out.append(text).append("\"");
        return out;
    }
    std::string firstError;
    // Exact matches go before loose ones, and the first success ends the search. A failed click()
    // has sent no pointer event, so trying the next match is harmless.
    for (auto* list : {&exact, &loose})
        for (Object* o : *list) {
            std::string err = click(o);
            if (err.empty()) return {};
            if (firstError.empty()) firstError = err;
        }
    std::string out = "\"";
    out.append(text).append("\": ").append(firstError);
    return out;
}

} // namespace eng
