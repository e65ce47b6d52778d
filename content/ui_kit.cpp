#include "content/ui_kit.h"

#include "engine/render/texture.h"
#include "engine/ui/builder.h"

namespace content::ui {

std::shared_ptr<eng::Sprite> roundedSprite() {
    static std::shared_ptr<eng::Sprite> s = eng::sprites::roundedRect("Rounded", 48, 48, 16);
    return s;
}

eng::Object* canvas(eng::Scene& scene, std::string name, int sortingOrder) {
    (void)scene; // canvases are made in the scene being built, which is the active one
    return eng::createCanvas(std::move(name), sortingOrder);
}

eng::Object* node(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    return eng::createUiObject(std::move(name), parent, anchor, size, pos);
}

eng::Object* fill(eng::Object* parent, std::string name, glm::vec4 m) {
    return eng::createStretchedUiObject(std::move(name), parent, m.x, m.y, m.z, m.w);
}

eng::Object* panel(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                   eng::Color color) {
    eng::Object* o = node(parent, std::move(name), anchor, size, pos);
    auto* img = o->addComponent<eng::Image>(roundedSprite(), color);
    img->type = eng::ImageType::Sliced;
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
