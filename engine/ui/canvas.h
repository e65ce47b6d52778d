#pragma once
// A canvas is the root of a UI tree drawn over the cameras. It scales its contents from a
// reference resolution to the screen, so a layout made for 1280x720 fits any window.
#include <glm/vec2.hpp>

#include "engine/core/object.h"

namespace eng {

/// `Expand` fits the reference rectangle inside the screen on both axes (the smaller of the two
/// ratios), so the canvas is at least the reference size and a layout made for it is never cut
/// off: a 4:3 window gets room above and below, a phone's 2:1 room at the sides.
/// `ScaleWithScreenSize` blends the two ratios by `matchWidthOrHeight`, which crops one axis
/// whenever the screen's shape differs from the reference's.
enum class CanvasScaleMode { Expand, ScaleWithScreenSize, ConstantPixelSize };

/// Canvas units to pixels: the width and height ratios blended in log space by `match`
/// (0 = follow the width, 1 = follow the height).
float canvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float match);
/// Canvas units to pixels so that `reference` fits inside `screen` on both axes.
float canvasExpandFactor(glm::vec2 screen, glm::vec2 reference);

class Canvas : public Behaviour<Canvas> {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    glm::vec2 referenceResolution{1280, 720};
    /// With ScaleWithScreenSize.
    float matchWidthOrHeight = 0.5f;
    /// With ConstantPixelSize.
    float constantScale = 1.0f;
    /// Canvases draw in increasing order; the pointer reaches the highest first.
    int sortingOrder = 0;

    float scaleFactor() const;
    /// The canvas's size in canvas units for the current screen.
    glm::vec2 size() const;

    void onEnable() override;
    void onDisable() override;
};

/// Opacity and interaction of a subtree (nested groups multiply).
class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Starts a fresh chain instead of multiplying with groups above.
    bool ignoreParentGroups = false;
};

} // namespace eng
