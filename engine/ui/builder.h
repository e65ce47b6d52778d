#pragma once
// Small constructors for UI trees built in code.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Scene;

/// A root object of `scene` with a Canvas (reference 1280x720) and a stretched RectTransform.
Object* createCanvas(Scene& scene, std::string name, int sortingOrder = 0);
/// The same in the active scene.
Object* createCanvas(std::string name, int sortingOrder = 0);
/// An object with a RectTransform under `parent`, anchored at `anchor` with `size`, its pivot
/// `position` canvas units from the anchor. Parent first, as in every UI builder.
Object* createUiObject(Object* parent, std::string name, glm::vec2 anchor = {0.5f, 0.5f},
                       glm::vec2 size = {100, 100}, glm::vec2 position = {0, 0});
/// An object stretched over its parent with margins (left, bottom, right, top).
Object* createStretchedUiObject(Object* parent, std::string name, float left = 0, float bottom = 0, float right = 0,
                                float top = 0);

} // namespace eng
