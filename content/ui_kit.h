#pragma once
// The builders every scene's UI is made with, so the game's screens share one look. Each builder
// takes the parent first, then the new object's name; children are made in their parent's scene
// and canvases in the scene they are given. Positions are canvas units of the 1280 x 720
// reference screen, margins are (left, bottom, right, top).
#include "engine/render/color.h"
#include "engine/render/font.h"
#include "engine/ui/ui.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Scene;
}

namespace content::ui {

// The game's palette: bright, warm, readable over any scene, with the dark panels of the menu.
namespace palette {
using eng::Color;
inline constexpr Color ink = Color::rgb8(33, 37, 48);
inline constexpr Color paper = Color::rgb8(250, 247, 240);
inline constexpr Color dim = Color::rgb8(10, 14, 24, 170);
inline constexpr Color primary = Color::rgb8(255, 153, 26);   // oil-orange
inline constexpr Color secondary = Color::rgb8(56, 120, 208); // rail-blue
inline constexpr Color good = Color::rgb8(72, 180, 90);
inline constexpr Color bad = Color::rgb8(214, 64, 54);
inline constexpr Color muted = Color::rgb8(128, 136, 150);
inline constexpr Color sky = Color::rgb8(92, 164, 226);
inline constexpr Color panel = Color::rgb8(16, 26, 42, 232);
inline constexpr Color panelLight = Color::rgb8(36, 54, 80, 240);
// Pop-up cards are opaque: nothing under an open pop-up may show through.
inline constexpr Color card = Color::rgb8(28, 42, 64);
inline constexpr Color grey = Color::rgb8(92, 102, 118);
inline constexpr Color gold = Color::rgb8(255, 204, 48);
inline constexpr Color text = Color::rgb8(255, 255, 255); // on dark panels
inline constexpr Color textDim = Color::rgb8(196, 208, 226);
inline constexpr Color shadow = Color::rgb8(0, 0, 0, 150);
inline constexpr Color barBack = Color::rgb8(10, 16, 28, 220);
} // namespace palette

/// White shapes, tinted by an image's colour; made once per process and shared.
std::shared_ptr<eng::Sprite> roundedSprite(); ///< nine-sliced, for panels and buttons
std::shared_ptr<eng::Sprite> circleSprite();

// ---- nodes ------------------------------------------------------------------------------------

/// A root object of `scene` with a canvas scaled from 1280x720.
eng::Object* canvas(eng::Scene& scene, std::string name, int sortingOrder = 0);
/// An object with a rectangle anchored at one point of its parent, its pivot `pos` from the anchor.
eng::Object* node(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size,
                  glm::vec2 pos = {0, 0}, glm::vec2 pivot = {0.5f, 0.5f});
/// A rectangle stretched over its parent, inset by margins.
eng::Object* fill(eng::Object* parent, std::string name, glm::vec4 margins = {0, 0, 0, 0});

// ---- images -----------------------------------------------------------------------------------

/// A sprite drawn over `o`, keeping its aspect; it lets the pointer through unless `raycast`.
eng::Image* image(eng::Object* o, std::shared_ptr<eng::Sprite> sprite, eng::Color color,
                  bool raycast = false);
/// A rounded, nine-sliced background on `o`; `corner` scales the corner radius.
eng::Image* background(eng::Object* o, eng::Color color, float corner = 1.0f, bool raycast = true);
/// A solid panel with rounded corners.
eng::Object* panel(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                   eng::Color color);
/// A flat rectangle of one colour stretched over its parent.
eng::Object* fillPanel(eng::Object* parent, std::string name, eng::Color color,
                       glm::vec4 margins = {0, 0, 0, 0});

// ---- text -------------------------------------------------------------------------------------

/// A text in its own rectangle, plain.
eng::Text* label(eng::Object* parent, std::string name, std::string text, int size, glm::vec2 anchor,
                 glm::vec2 rect, glm::vec2 pos = {0, 0}, eng::Color color = palette::ink,
                 eng::TextAlign align = eng::TextAlign::MiddleCenter);

/// The look of a text over dark panels: a drop shadow and shrinking to fit its box by default.
struct TextStyle {
    int size = 26;
    eng::Color color = palette::text;
    eng::TextAlign align = eng::TextAlign::MiddleCenter;
    bool bold = false;
    bool shadow = true;
    bool fit = true; // shrink to fit its box
};
/// A styled text in its own rectangle.
eng::Text* label(eng::Object* parent, std::string name, std::string text, glm::vec2 anchor, glm::vec2 size,
                 glm::vec2 pos, const TextStyle& style);
/// A styled text stretched over its parent.
eng::Text* fillLabel(eng::Object* parent, std::string name, std::string text, const TextStyle& style,
                     glm::vec4 margins = {0, 0, 0, 0});

// ---- controls ---------------------------------------------------------------------------------

/// A flat coloured button with a centred caption; the caption's object is named "Text".
eng::Button* button(eng::Object* parent, std::string name, std::string caption, glm::vec2 anchor,
                    glm::vec2 size, glm::vec2 pos, eng::Color color, std::function<void()> onClick = {},
                    int fontSize = 30);

/// The look of a raised button.
struct ButtonStyle {
    eng::Color color = palette::primary;
    int fontSize = 30;
    std::shared_ptr<eng::Sprite> icon;
    bool pill = false;
};
/// A raised button (a face over a darker lip) with a one-line caption "Label" and an optional
/// icon left of it, running `onClick`.
eng::Object* button(eng::Object* parent, std::string name, std::string caption, glm::vec2 anchor,
                    glm::vec2 size, glm::vec2 pos, std::function<void()> onClick,
                    const ButtonStyle& style = {});
/// A round raised button showing only an icon.
eng::Object* iconButton(eng::Object* parent, std::string name, std::shared_ptr<eng::Sprite> icon,
                        glm::vec2 anchor, float diameter, glm::vec2 pos, std::function<void()> onClick,
                        eng::Color color = palette::secondary);

/// A non-interactive bar (slider) from `min` to `max` with a coloured fill.
eng::Slider* bar(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                 float min, float max, eng::Color fillColor);

/// A slider the player drags (or steps with the arrows when it has focus), 0..1, its track
/// filled in `fillColor` up to a round handle.
eng::Slider* slider(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                    eng::Color fillColor);
/// An on/off switch, 150x64: pressing it calls `onClick`; its slider shows the state (0 off, 1 on)
/// and is set by whoever owns that state.
eng::Slider* onOffSwitch(eng::Object* parent, std::string name, glm::vec2 anchor, glm::vec2 pos,
                         std::function<void()> onClick);

/// Makes `o` a place where keyboard and gamepad focus lives while it is the topmost one shown (a
/// screen, a pop-up, a panel): focus starts on the first of `first` that can take it (else the
/// first element in reading order) and stays inside until it closes. Adds to `o`'s scope when it
/// has one.
eng::FocusScope* focusScope(eng::Object* o, std::initializer_list<eng::Object*> first = {});
/// A carousel's previous and next, pressed by the shoulder buttons and, with `arrows`, by Left
/// and Right too.
void focusSteps(eng::Object* scope, eng::Object* previous, eng::Object* next, bool arrows);

/// A full-screen pop-up: a dimming backdrop that swallows the pointer and a centred card with a
/// titled header; focus stays inside it while it is open. Returns the pop-up; the card is its
/// child "Card".
eng::Object* popup(eng::Object* parent, std::string name, glm::vec2 cardSize, const std::string& title);
eng::Object* card(eng::Object* popup);

} // namespace content::ui
