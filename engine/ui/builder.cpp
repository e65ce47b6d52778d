/*
 * Builds UI objects with their RectTransform already laid out, either as a canvas root or under a
 * parent. The layer set on the canvas is copied down as children are created, so a tree is built
 * from its root.
 */
#include "engine/ui/builder.h"

#include "engine/core/scene.h"

namespace eng {

Object* createCanvas(Scene& scene, std::string name, int sortingOrder) {
    Object* o = scene.createObject(std::move(name));
    o->layer = 5; // the UI layer, so 3D cameras can leave it out of their culling mask
    o->addComponent<RectTransform>()->stretch();
    o->addComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
}

Object* createCanvas(std::string name, int sortingOrder) {
    Scene* s = activeScene();
    // Without an active scene the caller gets null.
    return s ? createCanvas(*s, std::move(name), sortingOrder) : nullptr;
}

Object* createUiObject(Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    Object* o = createObject(std::move(name), parent);
    // Copied once, at creation, so the parent's layer must be set before.
    if (parent) o->layer = parent->layer;
    o->addComponent<RectTransform>()->place(anchor, size, position);
    return o;
}

Object* createStretchedUiObject(Object* parent, std::string name, float left, float bottom, float right, float top) {
    Object* o = createObject(std::move(name), parent);
    if (parent) o->layer = parent->layer;
    o->addComponent<RectTransform>()->stretch(left, bottom, right, top);
    return o;
}

} // namespace eng
