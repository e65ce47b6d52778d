#pragma once
// Building blocks of the menu's screens: laid-out nodes, panels, labels, buttons, bars and pop-ups
// in the menu's look. Positions are canvas units of the 1280 x 720 reference screen.
#include "content/menu/art.h"
#include "engine/ui/ui.h"

#include <functional>
#include <memory>
#include <string>

namespace content::menu::kit {

using eng::Object;
using glm::vec2;

/// A node placed at `anchor` of its parent with `size`, its pivot `pos` from the anchor.
Object* node(const std::string& name, Object* parent, vec2 anchor, vec2 size, vec2 pos = {0, 0},
             vec2 pivot = {0.5f, 0.5f});
/// A node stretched over its parent with margins (left, bottom, right, top).
Object* fill(const std::string& name, Object* parent, float l = 0, float b = 0, float r = 0, float t = 0);

eng::Image* image(Object* o, std::shared_ptr<eng::Sprite> sprite, eng::Color color, bool raycast = false);
/// A rounded, nine-sliced panel background.
eng::Image* panel(Object* o, eng::Color color, float corner = 1.0f, bool raycast = true);

struct TextStyle {
    int size = 26;
    eng::Color color = palette::text;
    eng::TextAlign align = eng::TextAlign::MiddleCenter;
    bool bold = false;
    bool shadow = true;
    bool fit = true; // shrink to fit its box
};
eng::Text* label(Object* parent, const std::string& name, const std::string& text, vec2 anchor, vec2 size,
                 vec2 pos, TextStyle style);
/// A label stretched over its parent.
eng::Text* fillLabel(Object* parent, const std::string& name, const std::string& text, TextStyle style,
                     float l = 0, float b = 0, float r = 0, float t = 0);

struct ButtonStyle {
    eng::Color color = palette::orange;
    int fontSize = 30;
    std::shared_ptr<eng::Sprite> icon;
    bool pill = false;
};
/// A button with a label (and an optional icon left of it) that runs `onClick`.
Object* button(Object* parent, const std::string& name, const std::string& text, vec2 anchor, vec2 size, vec2 pos,
               std::function<void()> onClick, ButtonStyle style = {});
/// A round button showing only an icon.
Object* iconButton(Object* parent, const std::string& name, std::shared_ptr<eng::Sprite> icon, vec2 anchor,
                   float diameter, vec2 pos, std::function<void()> onClick, eng::Color color = palette::blue);

/// A non-interactive bar (slider) from `min` to `max` with a coloured fill.
eng::Slider* bar(Object* parent, const std::string& name, vec2 anchor, vec2 size, vec2 pos, float min, float max,
                 eng::Color fillColor);

/// A full-screen pop-up: a dimming backdrop that swallows the pointer and a centred card.
/// Returns the pop-up; the card is its child "Card".
Object* popup(Object* parent, const std::string& name, vec2 cardSize, const std::string& title);
Object* card(Object* popup);

} // namespace content::menu::kit
