#pragma once
// Visible UI elements: images and texts. Their properties are plain data that game code sets;
// the UI pass only reads them when it lays out and draws.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/render/color.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Graphic : public Component {
public:
    Color color = Color::white();
    /// Whether the pointer can hit this element (it then also blocks elements below it).
    bool raycastTarget = true;

    /// Adds this element's quads; `alpha` is the opacity of the groups above, `tint` the state look.
    virtual void populate(UiDrawList& out, const UiFrame& frame, float alpha, Color tint) = 0;
    /// The button state colour the UI pass multiplies in (not part of `color`).
    Color stateTint() const { return tint_; }

protected:
    friend class UiSystem;
    friend class Selectable;
    Color tint_ = Color::white();
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Behaviour<Image, Graphic> {
public:
    Image() = default;
    explicit Image(std::shared_ptr<Sprite> s, Color c = Color::white()) : sprite(std::move(s)) { color = c; }

    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    /// Keeps the sprite's proportions inside the rectangle (Simple images).
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0 = fill from the left (or bottom), 1 = from the right (or top).
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    /// Scales nine-slice borders (1 = one sprite pixel per canvas unit).
    float pixelsPerUnitMultiplier = 1.0f;

    void populate(UiDrawList& out, const UiFrame& frame, float alpha, Color tint) override;
};

enum class TextOverflow { Wrap, Overflow };

class Text : public Behaviour<Text, Graphic> {
public:
    Text() = default;
    explicit Text(std::string t, int size = 24, Color c = Color::white()) : text(std::move(t)), fontSize(size) {
        color = c;
    }

    std::string text;
    /// Empty = the default UI font.
    std::shared_ptr<Font> font;
    bool bold = false;
    int fontSize = 24; ///< canvas units
    TextAlign alignment = TextAlign::UpperLeft;
    TextOverflow horizontalOverflow = TextOverflow::Wrap;
    float lineSpacing = 1.0f;
    /// Shrinks (or grows) the size between min and max so the text fits its rectangle.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    /// The smallest size drawn, in the screen's own pixels (CSS pixels in a browser; each is
    /// Screen::pixelRatio() drawn pixels), whatever the canvas's scale and best fit ask: a 1280x720
    /// layout shown on a phone held sideways is scaled by about a half, and a caption under 11 of
    /// the phone's pixels cannot be read. The text's box must hold it at this size.
    int minPixelSize = 11;
    /// A drop shadow keeps light text readable over bright scenes; alpha 0 = none.
    Color shadowColor = Color::clear();
    glm::vec2 shadowOffset{1.5f, -1.5f};
    void populate(UiDrawList& out, const UiFrame& frame, float alpha, Color tint) override;
    /// The pixel size used by the last draw (after best fit and canvas scaling).
    int renderedPixelSize() const { return cache_.pixelSize; }

private:
    struct Cache {
        std::string text;
        int pixelSize = 0;
        int floorPx = 0; // the smallest size allowed when it was laid out
        glm::vec2 box{0};
        TextAlign align{};
        bool wrap = true;
        float lineSpacing = 0;
        const Font* font = nullptr;
        uint64_t epoch = ~0ull;
        TextLayout layout;
    };
    Cache cache_;
    FontAtlas* atlasFor(int pixelSize);
};

} // namespace eng
