#include "content/ui_kit.h"

namespace content::ui {

eng::Object* canvas(eng::Scene& scene, std::string name, int sortingOrder) {
    eng::Object* o = scene.createObject(std::move(name));
    o->addComponent<eng::RectTransform>();
    o->addComponent<eng::Canvas>()->sortingOrder = sortingOrder;
    return o;
}

eng::Object* node(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    eng::Object* o = parent->scene()->createObject(std::move(name), parent);
    o->addComponent<eng::RectTransform>()->place(anchor, size, pos);
    return o;
}

eng::Object* fill(eng::Object* parent, std::string name, glm::vec4 m) {
    eng::Object* o = parent->scene()->createObject(std::move(name), parent);
    o->addComponent<eng::RectTransform>()->stretch(m.x, m.y, m.z, m.w);
    return o;
}

eng::Object* panel(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                   eng::Color color) {
    eng::Object* o = node(parent, std::move(name), anchor, size, pos);
    o->addComponent<eng::Image>()->color = color;
    return o;
}

eng::Object* fillPanel(eng::Object* parent, std::string name, eng::Color color, glm::vec4 margins) {
    eng::Object* o = fill(parent, std::move(name), margins);
    o->addComponent<eng::Image>()->color = color;
    return o;
}

eng::Text* label(eng::Object* parent, std::string name, std::string text, int size, glm::vec2 anchor, glm::vec2 rect,
                 glm::vec2 pos, eng::Color color, eng::TextAlign align) {
    eng::Object* o = node(parent, std::move(name), anchor, rect, pos);
    auto* t = o->addComponent<eng::Text>(std::move(text), size, color);
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

eng::Button* button(eng::Object* parent, std::string name, std::string caption, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 pos, eng::Color color, std::function<void()> onClick, int fontSize) {
    eng::Object* o = panel(parent, std::move(name), anchor, size, pos, color);
    auto* b = o->addComponent<eng::Button>();
    if (onClick) b->onClick.add(std::move(onClick));
    eng::Text* t = label(o, "Text", std::move(caption), fontSize, {0.5f, 0.5f}, size, {0, 0}, palette::paper);
    t->bold = true;
    t->shadowColor = eng::Color(0, 0, 0, 0.35f);
    return b;
}

} // namespace content::ui
