/*
 * Assembles widgets as small object trees: node and fill create the laid-out objects, image, panel
 * and styled attach the graphics, and the widget functions combine them. Children are added from
 * back to front, such as lip, face, then icon and label. In the finished widgets only the button
 * faces and a pop-up's backdrop and card take the pointer; decoration and text let it through.
 * Callers get the root object or the main component back and can adjust it further.
 */
#include "content/menu/ui_kit.h"

#include "engine/core/object.h"

namespace content::menu::kit {

using eng::Color;

Object* node(const std::string& name, Object* parent, vec2 anchor, vec2 size, vec2 pos, vec2 pivot) {
    Object* o = ui::node(parent, name, anchor, size, pos);
    o->getComponent<eng::RectTransform>()->pivot = pivot;
    return o;
}

Object* fill(const std::string& name, Object* parent, float l, float b, float r, float t) {
    return ui::fill(parent, name, {l, b, r, t});
}

eng::Image* image(Object* o, std::shared_ptr<eng::Sprite> sprite, Color color, bool raycast) {
    auto* img = o->addComponent<eng::Image>(std::move(sprite), color);
    img->raycastTarget = raycast;
    img->preserveAspect = true;
    return img;
}

eng::Image* panel(Object* o, Color color, float corner, bool raycast) {
    auto* img = o->addComponent<eng::Image>(roundedSprite(), color);
    img->type = eng::ImageType::Sliced;
    // The multiplier works inversely: corner 2 gives 0.5 and larger corners, corner 0.4 gives 2.5
    // and tighter ones. The lower limit prevents a division by zero.
    img->pixelsPerUnitMultiplier = 1.0f / std::max(corner, 0.05f);
    img->raycastTarget = raycast;
    return img;
}

namespace {
eng::Text* styled(Object* o, const std::string& text, const TextStyle& s) {
    auto* t = o->addComponent<eng::Text>(text, s.size, s.color);
    t->alignment = s.align;
    t->bold = s.bold;
    // Text often lies over a button's face and must not take the press meant for it.
    t->raycastTarget = false;
    if (s.shadow) {
        t->shadowColor = palette::shadow;
        t->shadowOffset = {1.5f, -2.0f};
    }
    if (s.fit) {
        t->bestFit = true;
        // The requested size is the upper limit, so fitting only shrinks text. It may fall to 60
        // percent but not below 12: size 30 stops at 18, size 16 at 12.
        t->maxSize = s.size;
        t->minSize = std::max(12, s.size * 6 / 10);
    }
    return t;
}
} // namespace

eng::Text* label(Object* parent, const std::string& name, const std::string& text, vec2 anchor, vec2 size, vec2 pos,
                 TextStyle style) {
    return styled(node(name, parent, anchor, size, pos), text, style);
}

eng::Text* fillLabel(Object* parent, const std::string& name, const std::string& text, TextStyle style, float l,
                     float b, float r, float t) {
    return styled(fill(name, parent, l, b, r, t), text, style);
}

// The lip has margins of -5 at the bottom and 5 at the top, which moves it down 5 units without
// changing its height.
Object* button(Object* parent, const std::string& name, const std::string& text, vec2 anchor, vec2 size, vec2 pos,
               std::function<void()> onClick, ButtonStyle style) {
    Object* o = node(name, parent, anchor, size, pos);
    // A darker lip under the face gives the button some depth.
    panel(fill("Lip", o, 0, -5, 0, 5), Color::lerp(style.color, Color::black(), 0.45f), style.pill ? 2.0f : 1.0f, false);
    auto* face = panel(fill("Face", o), style.color, style.pill ? 2.0f : 1.0f, true);
    auto* b = o->addComponent<eng::Button>();
    // State colours tint the face alone; lip, icon and label keep theirs.
    b->targetGraphic = eng::Ref<eng::Component>(face);
    b->colors.pressed = Color::rgb8(200, 200, 200);
    b->colors.disabled = Color::rgb8(110, 110, 110, 190);
    // An empty function is not registered, so a button can be built first and given its action
    // later.
    if (onClick) b->onClick.add(std::move(onClick));
    float textLeft = 12;
    if (style.icon) {
        // The icon starts 18 units from the left and the label 6 units after it. At height 100 the
        // icon is capped at 48, its centre is at 42, it ends at 66 and the text begins at 72.
        const float s = std::min(size.y * 0.58f, 48.0f);
        Object* ic = node("Icon", o, {0, 0.5f}, {s, s}, {18 + s * 0.5f, 0});
        image(ic, style.icon, palette::text);
        textLeft = 24 + s;
    }
    TextStyle ts;
    ts.size = style.fontSize;
    ts.bold = true;
    // One line, shrunk when it is too long for the button.
    fillLabel(o, "Label", text, ts, textLeft, 4, 12, 4)->horizontalOverflow = eng::TextOverflow::Overflow;
    return o;
}

Object* iconButton(Object* parent, const std::string& name, std::shared_ptr<eng::Sprite> icon, vec2 anchor,
                   float diameter, vec2 pos, std::function<void()> onClick, Color color) {
    Object* o = node(name, parent, anchor, {diameter, diameter}, pos);
    image(fill("Lip", o, 0, -4, 0, 4), circleSprite(), Color::lerp(color, Color::black(), 0.45f));
    auto* face = image(fill("Face", o), circleSprite(), color, true);
    auto* b = o->addComponent<eng::Button>();
    b->targetGraphic = eng::Ref<eng::Component>(face);
    b->colors.pressed = Color::rgb8(200, 200, 200);
    if (onClick) b->onClick.add(std::move(onClick));
    // A margin of 24 percent on each side leaves the icon 52 percent of the diameter.
    const float m = diameter * 0.24f;
    image(fill("Icon", o, m, m, m, m), std::move(icon), palette::text);
    return o;
}

eng::Slider* bar(Object* parent, const std::string& name, vec2 anchor, vec2 size, vec2 pos, float min, float max,
                 Color fillColor) {
    Object* o = node(name, parent, anchor, size, pos);
    panel(o, palette::barBack, 0.4f, false);
    // The inset keeps a 3 unit rim of the background visible around the fill.
    Object* area = fill("FillArea", o, 3, 3, 3, 3);
    Object* f = fill("Fill", area);
    panel(f, fillColor, 0.3f, false);
    auto* s = o->addComponent<eng::Slider>();
    s->minValue = min;
    s->maxValue = max;
    // Display only: the bar takes no input, and without a transition that state brings no colour
    // change.
    s->interactable = false;
    s->transition = eng::SelectionTransition::None;
    s->fillRect = eng::Ref<eng::RectTransform>(f->getComponent<eng::RectTransform>());
    // Comes after the range and fill are set, and starts the bar at its minimum without running
    // change listeners.
    s->setValueWithoutNotify(min);
    return s;
}

Object* popup(Object* parent, const std::string& name, vec2 cardSize, const std::string& title) {
    Object* p = fill(name, parent);
    // The backdrop takes the pointer so nothing under the pop-up can be pressed.
    p->addComponent<eng::Image>(nullptr, palette::dim)->raycastTarget = true;
    Object* c = node("Card", p, {0.5f, 0.5f}, cardSize, {0, 0});
    // The card takes the pointer too, so a press on it does not reach the backdrop.
    panel(c, palette::card, 1.4f, true);
    // Anchored to the card's top edge and lowered by half its height of 74, so both top edges
    // meet.
    Object* head = node("Header", c, {0.5f, 1}, {cardSize.x, 74}, {0, -37});
    panel(head, palette::panelLight, 1.4f, false);
    TextStyle ts;
    ts.size = 36;
    ts.bold = true;
    ts.color = palette::gold;
    fillLabel(head, "Title", title, ts, 24, 6, 24, 6);
    return p;
}

// Finds the card by name, so this string must match the one used in popup.
Object* card(Object* popup) { return popup->find("Card"); }

} // namespace content::menu::kit
