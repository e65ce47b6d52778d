/*
 * Builds the game's interface pieces from engine objects, so that screens share one look.
 * Everything rests on node, placed by anchor and size, and fill, stretched over its parent with
 * margins; image, background and the text helpers then put graphics on them. Buttons, bars,
 * sliders and pop-ups are put together from these. The rounded and circle sprites are made once
 * and shared, and canvas also sets the focus ring of the one UiSystem.
 */
#include "content/ui_kit.h"

#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/builder.h"

#include <algorithm>

namespace content::ui {

using eng::Color;
using eng::Object;
using glm::vec2;
using glm::vec4;

// Made on the first call and kept for the whole run. Callers share this one sprite, so a change to
// it would show on every panel.
std::shared_ptr<eng::Sprite> roundedSprite() {
    static std::shared_ptr<eng::Sprite> s = eng::sprites::roundedRect("Rounded", 48, 48, 16);
    return s;
}

std::shared_ptr<eng::Sprite> circleSprite() {
    static std::shared_ptr<eng::Sprite> s = eng::sprites::circle("circle", 64);
    return s;
}

// The ring belongs to the UiSystem, not to the canvas; each call writes the same values again,
// which overrides a ring style set elsewhere before it.
Object* canvas(eng::Scene& scene, std::string name, int sortingOrder) {
    // The focus ring: a gold band edged dark, so it reads on any panel and not by colour alone.
    auto& ring = eng::UiSystem::get().focusRing;
    ring.band = palette::gold;
    ring.edge = Color::rgb8(0, 0, 0, 210);
    return eng::createCanvas(scene, std::move(name), sortingOrder);
}

Object* node(Object* parent, std::string name, vec2 anchor, vec2 size, vec2 pos, vec2 pivot) {
    Object* o = eng::createUiObject(parent, std::move(name), anchor, size, pos);
    o->getComponent<eng::RectTransform>()->pivot = pivot;
    return o;
}

Object* fill(Object* parent, std::string name, vec4 m) {
    return eng::createStretchedUiObject(parent, std::move(name), m.x, m.y, m.z, m.w);
}

eng::Image* image(Object* o, std::shared_ptr<eng::Sprite> sprite, Color color, bool raycast) {
    auto* img = o->addComponent<eng::Image>(std::move(sprite), color);
    img->raycastTarget = raycast;
    // Keeps circles and icons in proportion when their rectangle is not square.
    img->preserveAspect = true;
    return img;
}

eng::Image* background(Object* o, Color color, float corner, bool raycast) {
    auto* img = o->addComponent<eng::Image>(roundedSprite(), color);
    img->type = eng::ImageType::Sliced;
    // A larger corner value means a smaller multiplier and so rounder corners: 2 gives 0.5, 0.4
    // gives 2.5. The floor of 0.05 limits the result to 20 and rules out dividing by zero.
    img->pixelsPerUnitMultiplier = 1.0f / std::max(corner, 0.05f);
    img->raycastTarget = raycast;
    return img;
}

Object* panel(Object* parent, std::string name, vec2 anchor, vec2 size, vec2 pos, Color color) {
    Object* o = node(parent, std::move(name), anchor, size, pos);
    background(o, color);
    return o;
}

// Uses no sprite and leaves raycastTarget at the image's default, so a caller that relies on the
// panel blocking the pointer sets it itself.
Object* fillPanel(Object* parent, std::string name, Color color, vec4 margins) {
    Object* o = fill(parent, std::move(name), margins);
    o->addComponent<eng::Image>()->color = color;
    return o;
}

namespace {

eng::Text* plain(Object* o, std::string text, int size, Color color, eng::TextAlign align) {
    auto* t = o->addComponent<eng::Text>(std::move(text), size, color);
    t->alignment = align;
    // Text lies over buttons and must not take the pointer from them.
    t->raycastTarget = false;
    return t;
}

eng::Text* styled(Object* o, std::string text, const TextStyle& s) {
    eng::Text* t = plain(o, std::move(text), s.size, s.color, s.align);
    t->bold = s.bold;
    if (s.shadow) {
        t->shadowColor = palette::shadow;
        t->shadowOffset = {1.5f, -2.0f};
    }
    if (s.fit) {
        t->bestFit = true;
        t->maxSize = s.size;
        // The smallest size is 60 percent in whole numbers, but at least 12: size 36 may shrink to
        // 21, while 19 would give 11 and stops at 12.
        t->minSize = std::max(12, s.size * 6 / 10);
    }
    return t;
}

// Pressed and disabled tints of the raised buttons.
void raise(eng::Button* b, eng::Image* face, std::function<void()> onClick) {
    // Only the face is tinted by the button's state; the lip behind it keeps its colour.
    b->targetGraphic = eng::Ref<eng::Component>(face);
    b->colors.pressed = Color::rgb8(200, 200, 200);
    // An empty std::function throws when called, so it is not added.
    if (onClick) b->onClick.add(std::move(onClick));
}

// Goes 45 percent of the way to black: a channel at 1.0 becomes 0.55.
Color lipOf(Color c) {
    return Color::lerp(c, Color::black(), 0.45f);
}

} // namespace

eng::Text* label(Object* parent, std::string name, std::string text, int size, vec2 anchor, vec2 rect,
                 vec2 pos, Color color, eng::TextAlign align) {
    return plain(node(parent, std::move(name), anchor, rect, pos), std::move(text), size, color, align);
}

eng::Text* label(Object* parent, std::string name, std::string text, vec2 anchor, vec2 size, vec2 pos,
                 const TextStyle& style) {
    return styled(node(parent, std::move(name), anchor, size, pos), std::move(text), style);
}

eng::Text* fillLabel(Object* parent, std::string name, std::string text, const TextStyle& style,
                     vec4 margins) {
    return styled(fill(parent, std::move(name), margins), std::move(text), style);
}

// The flat button: one panel with a caption, returned as the Button component. The overload taking
// a ButtonStyle returns the object instead.
eng::Button* button(Object* parent, std::string name, std::string caption, vec2 anchor, vec2 size, vec2 pos,
                    Color color, std::function<void()> onClick, int fontSize) {
    Object* o = panel(parent, std::move(name), anchor, size, pos, color);
    auto* b = o->addComponent<eng::Button>();
    if (onClick) b->onClick.add(std::move(onClick));
    eng::Text* t = label(o, "Text", std::move(caption), fontSize, {0.5f, 0.5f}, size, {0, 0}, palette::paper);
    t->bold = true;
    t->shadowColor = Color(0, 0, 0, 0.35f);
    return b;
}

Object* button(Object* parent, std::string name, std::string caption, vec2 anchor, vec2 size, vec2 pos,
               std::function<void()> onClick, const ButtonStyle& style) {
    Object* o = node(parent, std::move(name), anchor, size, pos);
    const float corner = style.pill ? 2.0f : 1.0f;
    // Margins of -5 and 5 on opposite sides shift the lip by 5 units without resizing it, so just
    // that edge shows past the face. It ignores the pointer; the face takes it.
    background(fill(o, "Lip", {0, -5, 0, 5}), lipOf(style.color), corner, false);
    eng::Image* face = background(fill(o, "Face"), style.color, corner, true);
    auto* b = o->addComponent<eng::Button>();
    raise(b, face, std::move(onClick));
    b->colors.disabled = Color::rgb8(110, 110, 110, 190);
    float textLeft = 12;
    if (style.icon) {
        // The icon is 58 percent of the button's height, at most 48. On a button 68 high it is
        // 39.44 wide and starts at 18, so it ends at 57.44, and the text starts at 63.44, 6 units
        // further on.
        const float s = std::min(size.y * 0.58f, 48.0f);
        image(node(o, "Icon", {0, 0.5f}, {s, s}, {18 + s * 0.5f, 0}), style.icon, palette::text);
        textLeft = 24 + s;
    }
    TextStyle ts;
    ts.size = style.fontSize;
    ts.bold = true;
    // One line, shrunk when it is too long for the button.
    eng::Text* label = fillLabel(o, "Label", std::move(caption), ts, {textLeft, 4, 12, 4});
    label->horizontalOverflow = eng::TextOverflow::Overflow;
    return o;
}

Object* iconButton(Object* parent, std::string name, std::shared_ptr<eng::Sprite> icon, vec2 anchor,
                   float diameter, vec2 pos, std::function<void()> onClick, Color color) {
    Object* o = node(parent, std::move(name), anchor, {diameter, diameter}, pos);
    image(fill(o, "Lip", {0, -4, 0, 4}), circleSprite(), lipOf(color));
    eng::Image* face = image(fill(o, "Face"), circleSprite(), color, true);
    raise(o->addComponent<eng::Button>(), face, std::move(onClick));
    // A margin of 24 percent on each side leaves the icon 52 percent of the diameter.
    const float m = diameter * 0.24f;
    image(fill(o, "Icon", {m, m, m, m}), std::move(icon), palette::text);
    return o;
}

// A slider used as a gauge: it takes no input, and with no transition it is not tinted as
// disabled. The caller moves it by setting the value.
eng::Slider* bar(Object* parent, std::string name, vec2 anchor, vec2 size, vec2 pos, float min, float max,
                 Color fillColor) {
    Object* o = node(parent, std::move(name), anchor, size, pos);
    background(o, palette::barBack, 0.4f, false);
    Object* f = fill(fill(o, "FillArea", {3, 3, 3, 3}), "Fill");
    background(f, fillColor, 0.3f, false);
    auto* s = o->addComponent<eng::Slider>();
    s->minValue = min;
    s->maxValue = max;
    s->interactable = false;
    s->transition = eng::SelectionTransition::None;
    s->fillRect = eng::Ref<eng::RectTransform>(f->getComponent<eng::RectTransform>());
    // Starts empty, and after the range is set, without telling any listener.
    s->setValueWithoutNotify(min);
    return s;
}

eng::Slider* slider(Object* parent, std::string name, vec2 anchor, vec2 size, vec2 pos, Color fillColor) {
    Object* o = node(parent, std::move(name), anchor, size, pos);
    Object* track = node(o, "Track", {0.5f, 0.5f}, {size.x - size.y, 16}, {0, 0});
    // Stretches the track across the parent, replacing the width given above, less one knob
    // diameter. For a slider of 300 by 40 that is 260, the same length as the handle area inset by
    // 20 at each end, so the knob's centre runs from one end of the track to the other and its
    // edge stays inside.
    track->getComponent<eng::RectTransform>()->anchorMin = {0, 0.5f};
    track->getComponent<eng::RectTransform>()->anchorMax = {1, 0.5f};
    track->getComponent<eng::RectTransform>()->sizeDelta = {-size.y, 16};
    background(track, palette::barBack, 2.0f, true);
    Object* f = fill(fill(track, "FillArea"), "Fill");
    background(f, fillColor, 2.0f, false);
    Object* handleArea = fill(o, "HandleArea", {size.y / 2, 0, size.y / 2, 0});
    Object* handle = node(handleArea, "Handle", {0, 0.5f}, {size.y, size.y}, {0, 0});
    handle->getComponent<eng::RectTransform>()->sizeDelta = {size.y, 0};
    auto* knob = image(handle, circleSprite(), palette::text);
    auto* s = o->addComponent<eng::Slider>();
    s->targetGraphic = eng::Ref<eng::Component>(knob);
    s->fillRect = eng::Ref<eng::RectTransform>(f->getComponent<eng::RectTransform>());
    s->handleRect = eng::Ref<eng::RectTransform>(handle->getComponent<eng::RectTransform>());
    return s;
}

// The button takes the click and the slider only displays the state. Nothing here flips the value,
// so onClick or its owner has to set it to 0 or 1.
eng::Slider* onOffSwitch(Object* parent, std::string name, vec2 anchor, vec2 pos, std::function<void()> onClick) {
    Object* sw = node(parent, std::move(name), anchor, {150, 64}, pos);
    auto* back = background(sw, palette::barBack, 2.0f, true);
    auto* button = sw->addComponent<eng::Button>();
    button->targetGraphic = eng::Ref<eng::Component>(back);
    button->onClick.add(std::move(onClick));
    Object* f = fill(fill(sw, "FillArea", {4, 4, 4, 4}), "Fill");
    background(f, palette::good, 2.0f, false);
    // The area is 150 less 30 at each end, so the knob's centre moves between 30 and 120. At 56
    // wide it keeps 2 units from either edge.
    Object* handle = node(fill(sw, "HandleArea", {30, 0, 30, 0}), "Handle", {0, 0.5f}, {56, 56}, {0, 0});
    // With the handle's anchors spread over the switch's height of 64, -8 makes it 56 high, as
    // high as it is wide.
    handle->getComponent<eng::RectTransform>()->sizeDelta = {56, -8};
    image(handle, circleSprite(), palette::text);
    auto* s = sw->addComponent<eng::Slider>();
    s->minValue = 0;
    s->maxValue = 1;
    s->wholeNumbers = true;
    s->interactable = false;
    s->transition = eng::SelectionTransition::None;
    s->fillRect = eng::Ref<eng::RectTransform>(f->getComponent<eng::RectTransform>());
    s->handleRect = eng::Ref<eng::RectTransform>(handle->getComponent<eng::RectTransform>());
    return s;
}

// Reuses a scope already on the object, so it can be called again for a pop-up that has one. The
// new entries go behind those already in firstFocus and do not replace them.
eng::FocusScope* focusScope(Object* o, std::initializer_list<Object*> first) {
    auto* s = o->getComponent<eng::FocusScope>();
    if (!s) s = o->addComponent<eng::FocusScope>();
    for (Object* f : first) s->firstFocus.push_back(eng::ObjRef(f));
    return s;
}

// Adds a scope if there is none, leaves its firstFocus as it was, and overwrites earlier steps.
void focusSteps(Object* scope, Object* previous, Object* next, bool arrows) {
    eng::FocusScope* s = focusScope(scope);
    s->previous = eng::ObjRef(previous);
    s->next = eng::ObjRef(next);
    s->arrowsStep = arrows;
}

// Returns the full-screen backdrop, which is what to show or hide. Content belongs on the card
// inside it, below the header's 74 units.
Object* popup(Object* parent, std::string name, vec2 cardSize, const std::string& title) {
    Object* p = fill(parent, std::move(name));
    focusScope(p);
    // The backdrop takes the pointer so nothing under the pop-up can be pressed.
    p->addComponent<eng::Image>(nullptr, palette::dim)->raycastTarget = true;
    Object* c = node(p, "Card", {0.5f, 0.5f}, cardSize);
    background(c, palette::card, 1.4f, true);
    Object* head = node(c, "Header", {0.5f, 1}, {cardSize.x, 74}, {0, -37});
    background(head, palette::panelLight, 1.4f, false);
    TextStyle ts;
    ts.size = 36;
    ts.bold = true;
    ts.color = palette::gold;
    fillLabel(head, "Title", title, ts, {24, 6, 24, 6});
    return p;
}

// Finds the card by the name popup gives it, so the two strings must stay the same.
Object* card(Object* popup) {
    return popup->find("Card");
}

} // namespace content::ui
