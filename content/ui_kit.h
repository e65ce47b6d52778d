#pragma once
// Small builders for UI content: every scene's canvases, panels, labels and buttons are made
// with these so the game's screens share one look.
#include "engine/render/color.h"
#include "engine/render/font.h"
#include "engine/ui/ui.h"

#include <functional>
#include <string>

namespace content::ui {

// The game's palette: bright, warm, readable over any scene.
namespace palette {
inline constexpr eng::Color ink = eng::Color::rgb8(33, 37, 48);
inline constexpr eng::Color paper = eng::Color::rgb8(250, 247, 240);
inline constexpr eng::Color dim = eng::Color::rgb8(10, 14, 24, 170);
inline constexpr eng::Color primary = eng::Color::rgb8(255, 153, 26);   // oil-orange
inline constexpr eng::Color secondary = eng::Color::rgb8(56, 120, 208); // rail-blue
inline constexpr eng::Color good = eng::Color::rgb8(72, 180, 90);
inline constexpr eng::Color bad = eng::Color::rgb8(214, 64, 54);
inline constexpr eng::Color muted = eng::Color::rgb8(128, 136, 150);
inline constexpr eng::Color sky = eng::Color::rgb8(92, 164, 226);
} // namespace palette

/// The rounded-corner sprite of panels and buttons.
std::shared_ptr<eng::Sprite> roundedSprite();
/// A root object with a canvas scaled from 1280x720.
eng::Object* canvas(eng::Scene& scene, std::string name, int sortingOrder = 0);
/// An object with a rectangle anchored at one point of its parent.
eng::Object* node(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos = {0, 0});
/// A rectangle stretched over its parent, inset by margins (left, bottom, right, top).
eng::Object* fill(eng::Object* parent, std::string name, glm::vec4 margins = {0, 0, 0, 0});
/// A solid panel with rounded corners.
eng::Object* panel(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                   eng::Color color);
eng::Object* fillPanel(eng::Object* parent, std::string name, eng::Color color, glm::vec4 margins = {0, 0, 0, 0});
/// A text in its own rectangle.
eng::Text* label(eng::Object* parent, std::string name, std::string text, int size, glm::vec2 anchor,
                 glm::vec2 rect, glm::vec2 pos = {0, 0}, eng::Color color = palette::ink,
                 eng::TextAlign align = eng::TextAlign::MiddleCenter);
/// A coloured button with a centred caption; the caption's object is named "Text".
eng::Button* button(eng::Object* parent, std::string name, std::string caption, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 pos, eng::Color color, std::function<void()> onClick = {}, int fontSize = 30);

} // namespace content::ui
