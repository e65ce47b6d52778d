/*
 * Builds a showcase scene in code: a small landscape with a row of primitive shapes, and a canvas
 * of interface widgets over it. buildWorld() sets the light, camera, road, track, shapes and
 * trees, while buildUi() lays out the panel and wires up its behaviour. The two halves share no
 * objects. After building, the scene runs on callbacks and animators: the slider rewrites its
 * label, the Play button toggles the badge, and a dark overlay fades away at the start.
 */
#include "content/gallery/gallery.h"
#include "content/daylight.h"

#include "content/audio/sounds.h"
#include "content/ui_kit.h"
#include "engine/audio/audio.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui.h"

namespace content {
namespace {

using eng::Color;
using eng::Object;

std::shared_ptr<eng::Material> lit(const char* name, Color c) { return eng::Material::create(name, c); }

// Sets all three local transform parts, so an argument left out resets that part to its default.
// Returning the object lets a call wrap the creation, and lets the result serve as a parent.
Object* place(Object* o, glm::vec3 pos, glm::vec3 euler = {0, 0, 0}, glm::vec3 scale = {1, 1, 1}) {
    o->transform.setLocalPosition(pos);
    o->transform.setLocalEulerAngles(euler);
    o->transform.setLocalScale(scale);
    return o;
}

std::shared_ptr<eng::Texture> checker(int cells, Color a, Color b) {
    const int px = 16;
    eng::Bitmap img(cells * px, cells * px);
    // Integer division gives the cell, and the parity of the cell sum picks the colour. With 16
    // pixels a cell, pixel (20, 5) is in cell (1, 0), sum 1, and takes a; pixel (20, 20) is in
    // cell (1, 1), sum 2, and takes b.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.setPixel(x, y, ((x / px + y / px) & 1) ? a : b);
    auto t = eng::Texture::create(std::move(img), "checker");
    // Nearest sampling keeps the cell edges sharp when the small image is enlarged.
    t->filter = eng::TextureFilter::Nearest;
    return t;
}

void buildWorld() {
    applyDaylight({.ambientSky = Color::rgb8(178, 206, 235), .ambientEquator = Color::rgb8(160, 170, 178),
                   .ambientGround = Color::rgb8(110, 104, 96), .ambientIntensity = 0.62f,
                   .skyTop = Color::rgb8(74, 146, 222), .horizon = Color::rgb8(206, 230, 246), .fogStart = 30,
                   .fogEnd = 120, .sunEuler = {48, -35, 0}, .sunColor = Color::rgb8(255, 246, 226), .sunIntensity = 0.72f},
                  "GallerySky");

    Object* cam = eng::createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.setPosition({0, 5.2f, -10.5f});
    // Aiming comes after the position is set, since the direction depends on where the camera
    // stands.
    cam->transform.lookAt(glm::vec3(0, 0.8f, 2.5f));
    auto* c = cam->addComponent<eng::Camera>();
    c->fieldOfView = 50;
    // Clears bit 5 alone, so this camera skips layer 5 and draws the other layers.
    c->cullingMask = ~(1u << 5);
    cam->addComponent<eng::AudioListener>();
    // A pop when the scene opens, so a change to audio output shows in a gallery run too.
    auto* chime = cam->addComponent<eng::AudioSource>();
    chime->clip = sounds::button();
    chime->playOnAwake = true;

    // Ground, a road and a track.
    eng::createMeshObject("Ground", eng::meshes::plane(240, 240, 1, 1), lit("Grass", Color::rgb8(132, 196, 102)));
    place(eng::createMeshObject("Road", eng::meshes::box({4.2f, 0.06f, 240}), lit("Asphalt", Color::rgb8(96, 100, 108))),
          {-9.5f, 0.03f, 0});
    // Forty dashes 1.6 long and 3.5 apart run from z = -70 to 66.5. The road's top is at 0.06, so
    // a dash 0.02 thick centred at 0.07 rests on it; at the same height as the road the two
    // surfaces would flicker.
    for (int i = -20; i < 20; ++i)
        place(eng::createMeshObject("Stripe", eng::meshes::box({0.16f, 0.02f, 1.6f}),
                                    lit("RoadPaint", Color::rgb8(250, 244, 220))),
              {-9.5f, 0.07f, i * 3.5f});
    // Twenty-five points, as both ends are included, bend the track from x = 5.5 at z = -8 to
    // about x = 10.4 at z = 52. The tree loop below keeps its trees off this strip.
    std::vector<glm::vec3> curve;
    for (int i = 0; i <= 24; ++i) {
        float t = i / 24.0f;
        curve.push_back({5.5f + 5.0f * std::sin(t * 1.4f), 0.0f, -8.0f + t * 60.0f});
    }
    eng::createMeshObject("Track", eng::meshes::rails(curve), lit("Track", Color::white()));

    // The primitives on a row of pedestals.
    struct Shape {
        const char* name;
        std::shared_ptr<eng::Mesh> mesh;
        std::shared_ptr<eng::Material> mat;
    };
    // These three materials get a variable because two of them are changed after creation; the
    // alpha of 140 makes the glass see-through.
    auto glass = lit("Glass", Color::rgb8(120, 200, 255, 140));
    auto lamp = lit("Lamp", Color::rgb8(255, 214, 120));
    lamp->emission = Color::rgb8(120, 80, 10);
    auto checkered = lit("Checker", Color::white());
    checkered->mainTexture = checker(4, Color::rgb8(245, 245, 245), Color::rgb8(245, 130, 60));
    const Shape shapes[] = {
        {"Box", eng::meshes::box({1.3f, 1.3f, 1.3f}), lit("Red", Color::rgb8(232, 84, 70))},
        {"Cylinder", eng::meshes::cylinder(0.65f, 1.4f, 14), lit("Blue", Color::rgb8(66, 140, 230))},
        {"Cone", eng::meshes::cone(0.75f, 1.5f, 12), lit("Yellow", Color::rgb8(250, 196, 54))},
        {"Sphere", eng::meshes::sphere(0.75f, 14, 9), lit("White", Color::rgb8(236, 236, 240))},
        {"Textured", eng::meshes::box({1.3f, 1.3f, 1.3f}), checkered},
        {"Glass", eng::meshes::sphere(0.75f, 14, 9), glass},
        {"Lamp", eng::meshes::sphere(0.45f, 10, 6), lamp},
    };
    auto pedestal = eng::meshes::cylinder(0.95f, 0.3f, 16);
    auto stone = lit("Stone", Color::rgb8(214, 206, 194));
    // Taken from the array, so a new shape widens the row by itself and the spacing stays centred.
    const int n = int(std::size(shapes));
    for (int i = 0; i < n; ++i) {
        // Offsets count from the middle of the row. With 7 shapes, i = 0 gives x = -8.2 and z =
        // 3.55, i = 3 gives x = -1.9 and z = 2.5, so the ends of the row curve away from the
        // camera.
        float x = (i - (n - 1) * 0.5f) * 2.1f - 1.9f;
        float z = 2.5f + std::abs(i - (n - 1) * 0.5f) * 0.35f;
        place(eng::createMeshObject("Pedestal", pedestal, stone), {x, 0.15f, z});
        // The pedestal's top is at 0.3, and 0.78 above it just clears the 0.75 radius of the
        // larger spheres. The smaller lamp uses the same height and so hovers.
        float y = 0.3f + 0.78f;
        place(eng::createMeshObject(shapes[i].name, shapes[i].mesh, shapes[i].mat), {x, y, z}, {0, 25.0f * i, 0});
    }

    // Low-poly trees and a few crates further back, to read the fog and depth.
    auto trunk = eng::meshes::cylinder(0.18f, 1.0f, 6);
    auto crown = eng::meshes::cone(1.0f, 2.2f, 7);
    auto bark = lit("Bark", Color::rgb8(136, 96, 62));
    auto leaves = lit("Leaves", Color::rgb8(72, 158, 86));
    for (int i = 0; i < 16; ++i) {
        // Two rows of eight: i % 8 is the place in the row, and i / 8 moves the second row 3 right
        // and 14 back. The i % 3 term staggers the depth so the rows look less regular.
        float x = -24.0f + (i % 8) * 6.8f + (i / 8) * 3.0f;
        float z = 14.0f + (i / 8) * 14.0f + (i % 3) * 2.0f;
        // Moves trees out of the strip the track runs through: i = 5 falls at x = 10 and goes to
        // 18.
        if (x > 2.0f && x < 12.0f) x += 8.0f;
        Object* tree = place(eng::createObject("Tree"), {x, 0, z}, {0, i * 40.0f, 0});
        place(eng::createMeshObject("Trunk", trunk, bark, tree), {0, 0.5f, 0});
        place(eng::createMeshObject("Crown", crown, leaves, tree), {0, 2.0f, 0});
    }
    auto crate = eng::meshes::box({1, 1, 1});
    auto wood = lit("Wood", Color::rgb8(196, 142, 84));
    for (int i = 0; i < 3; ++i)
        place(eng::createMeshObject("Crate", crate, wood), {-3.5f + i * 1.1f, 0.5f + (i == 1 ? 1.0f : 0.0f), 8.5f},
              {0, i * 12.0f, 0});
}

// The widgets' own look: pill-shaped controls on a light panel.
struct Skin {
    // A 40 by 40 square with corner radius 20 is a full circle. Drawn as a sliced image in pill(),
    // its round ends keep their shape while the middle stretches to the control's width.
    std::shared_ptr<eng::Sprite> pill = eng::sprites::roundedRect("Pill", 40, 40, 20);
    std::shared_ptr<eng::Sprite> knob = eng::sprites::circle("Knob", 48);
    Color panel = Color::rgb8(255, 255, 255, 215);
    Color ink = Color::rgb8(40, 52, 70);
    Color accent = Color::rgb8(245, 150, 40);
    Color good = Color::rgb8(76, 190, 110);
};

// A text over its whole parent, without the menu's shadow and shrinking.
eng::Text* text(Object* parent, const std::string& s, int size, Color color,
                eng::TextAlign align = eng::TextAlign::MiddleLeft, bool bold = false) {
    const ui::TextStyle style{.size = size, .color = color, .align = align, .bold = bold, .shadow = false, .fit = false};
    return ui::fillLabel(parent, "Text", s, style);
}

eng::Image* pill(Object* o, const Skin& s, Color c) {
    auto* img = o->addComponent<eng::Image>(s.pill, c);
    img->type = eng::ImageType::Sliced;
    return img;
}

// pos is measured from the parent's top left corner to the button's own, so y is negative going
// down. A width of 230 at x = 35 leaves equal margins in the 300 wide panel.
Object* button(Object* parent, const Skin& s, const char* name, const char* caption, glm::vec2 pos, Color c) {
    Object* b = ui::node(parent, name, {0, 1}, {230, 62}, pos, {0, 1});
    pill(b, s, c);
    b->addComponent<eng::Button>();
    text(b, caption, 24, Color::white(), eng::TextAlign::MiddleCenter, true)->shadowColor = Color(0, 0, 0, 0.25f);
    return b;
}

void buildUi(eng::Scene& scene) {
    Skin s;
    Object* canvas = ui::canvas(scene, "Canvas");

    // Title, top left.
    const Color titleShadow(0.05f, 0.1f, 0.2f, 0.45f);
    auto* tt = text(ui::node(canvas, "Title", {0, 1}, {640, 60}, {36, -28}, {0, 1}), "Renderer gallery", 44,
                    Color::white(), eng::TextAlign::UpperLeft, true);
    tt->shadowColor = titleShadow;
    tt->shadowOffset = {2, -2};
    text(ui::node(canvas, "Subtitle", {0, 1}, {700, 34}, {38, -84}, {0, 1}),
         "Box, cylinder, cone, sphere, texture, glass, lamp, rails, fog", 22, Color::white(), eng::TextAlign::UpperLeft)
        ->shadowColor = titleShadow;

    // The widget panel, right side.
    Object* side = ui::node(canvas, "Panel", {1, 1}, {300, 520}, {-28, -28}, {1, 1});
    ui::background(side, s.panel);
    text(ui::node(side, "Heading", {0, 1}, {260, 40}, {20, -16}, {0, 1}), "Widgets", 28, s.ink,
         eng::TextAlign::MiddleLeft, true);

    Object* play = button(side, s, "PlayButton", "Play", {35, -66}, s.accent);
    // Starts 74 below Play; with a button height of 62 that leaves a gap of 12.
    Object* off = button(side, s, "DisabledButton", "Disabled", {35, -140}, s.accent);
    off->getComponent<eng::Button>()->interactable = false;

    // Slider: track, fill and knob.
    Object* slider = ui::node(side, "Slider", {0, 1}, {230, 26}, {35, -236}, {0, 0.5f});
    pill(slider, s, Color::rgb8(40, 52, 70, 60));
    Object* fill = ui::fill(ui::fill(slider, "Fill Area"), "Fill");
    pill(fill, s, s.good);
    // The slider stretches the handle over the track's height; the size delta adds to that.
    Object* handle = ui::node(ui::fill(slider, "Handle Slide Area", {13, 0, 13, 0}), "Handle", {0, 0.5f}, {36, 10});
    // The track's 26 plus the delta of 10 makes the handle 36 high, equal to its width, so the
    // knob stays round. The slide area's side insets of 13 are half the track's height.
    handle->addComponent<eng::Image>(s.knob, Color::white());
    auto* sl = slider->addComponent<eng::Slider>();
    sl->fillRect = fill->getComponent<eng::RectTransform>();
    sl->handleRect = handle->getComponent<eng::RectTransform>();
    // The range is widened before the value is set, so that 65 lies within it.
    sl->maxValue = 100;
    sl->setValue(65);
    auto* sliderText = text(ui::node(side, "SliderValue", {0, 1}, {230, 30}, {35, -266}, {0, 1}), "Volume 65", 20, s.ink);
    // The callback is added after setValue(65), so it does not run for that first value; the
    // label's "Volume 65" is written by hand and has to match. The Ref is checked on each call,
    // and lround() shows 64.6 as 65 where a plain cast would give 64.
    sl->onValueChanged.add([ref = eng::Ref<eng::Text>(sliderText)](float v) {
        if (auto* t = ref.get()) t->text = "Volume " + std::to_string(int(std::lround(v)));
    });

    // Scroll bar.
    Object* bar = ui::node(side, "Scrollbar", {0, 1}, {230, 18}, {35, -318}, {0, 0.5f});
    pill(bar, s, Color::rgb8(40, 52, 70, 50));
    Object* knob = ui::fill(ui::fill(bar, "Sliding Area"), "Handle");
    pill(knob, s, s.ink);
    auto* sb = bar->addComponent<eng::Scrollbar>();
    sb->handleRect = knob->getComponent<eng::RectTransform>();
    sb->size = 0.3f;
    sb->setValue(0.35f);

    // Wrapped text and a filled image.
    text(ui::node(side, "Paragraph", {0, 1}, {250, 90}, {25, -346}, {0, 1}),
         "Wrapped text stays inside its box and keeps readable at every size. Üñïçødé too.", 18, s.ink,
         eng::TextAlign::UpperLeft);
    Object* meter = ui::node(side, "Meter", {0, 1}, {230, 22}, {35, -462}, {0, 0.5f});
    pill(meter, s, Color::rgb8(40, 52, 70, 50));
    auto* mf = ui::fill(meter, "Fill")->addComponent<eng::Image>(
        eng::sprites::verticalGradient("Meter", 32, s.accent, Color::rgb8(232, 84, 70)));
    mf->type = eng::ImageType::Filled;
    // Shows 42 percent of the gradient by cutting it off, where resizing the image would squeeze
    // the colours.
    mf->fillAmount = 0.42f;

    // A half-opaque group and a pulsing badge, bottom left.
    Object* group = ui::node(canvas, "Faded Group", {0, 0}, {300, 70}, {36, 36}, {0, 0});
    // The group's opacity multiplies that of its contents: the background's own 230 of 255, about
    // 0.9, ends up near 0.5.
    group->addComponent<eng::CanvasGroup>()->alpha = 0.55f;
    ui::background(group, Color::rgb8(30, 40, 60, 230));
    text(group, "  Opacity group 55%", 24, Color::white(), eng::TextAlign::MiddleLeft, true);

    Object* badge = ui::node(canvas, "Badge", {0, 0}, {180, 70}, {366, 36}, {0, 0});
    pill(badge, s, s.good);
    text(badge, "03/10", 32, Color::white(), eng::TextAlign::MiddleCenter, true);
    auto pulse = std::make_shared<eng::AnimatorController>();
    // Animate is true from the outset, so a badge in Hidden leaves for Shown at once, rising from
    // 90 below its place as it fades in over 0.35 seconds. The condition has to match the name the
    // Play button sets.
    pulse->bools["Animate"] = true;
    auto& layer = pulse->layers[0];
    layer.addState("Hidden", 0.3f).animate(eng::AnimProperty::Opacity, {{0, glm::vec4(0)}})
        .animate(eng::AnimProperty::PositionOffset, {{0, glm::vec4(0, -90, 0, 0)}});
    layer.addState("Shown", 0.3f).animate(eng::AnimProperty::Opacity, {{0, glm::vec4(1)}});
    layer.addTransition("Hidden", "Shown", {{"Animate", true}}, 0.35f);
    layer.addTransition("Shown", "Hidden", {{"Animate", false}}, 0.35f);
    badge->addComponent<eng::CanvasGroup>();
    badge->addComponent<eng::Animator>(pulse);

    auto* click = play->addComponent<eng::AudioSource>();
    // Each click flips Animate, sending the badge to its other state, and plays the sound from a
    // source on the button itself. Both targets are held as Refs and tested before use. The inner
    // s is the audio source, not the Skin.
    play->getComponent<eng::Button>()->onClick.add(
        [ref = eng::Ref<eng::Animator>(badge->getComponent<eng::Animator>()), src = eng::Ref<eng::AudioSource>(click)] {
            if (auto* a = ref.get()) a->setBool("Animate", !a->getBool("Animate"));
            if (auto* s = src.get()) s->playOneShot(sounds::button());
        });

    // The scene opens with a fade from black that switches its image off at the end.
    Object* fade = ui::fill(canvas, "Fade");
    auto* fi = fade->addComponent<eng::Image>(nullptr, Color::rgb8(10, 14, 22));
    // Lets clicks through to the buttons while the overlay is still visible.
    fi->raycastTarget = false;
    auto fades = std::make_shared<eng::AnimatorController>();
    auto& fl = fades->layers[0];
    // The state names speak of the overlay, not the picture: FadeOut takes the overlay from opaque
    // to clear in 0.6 seconds and then disables it, and FadeIn brings it back. Both FadeIn states
    // enable it from their first key, as it would otherwise stay off after a FadeOut.
    fl.addState("FadeOut", 0.6f)
        .animate(eng::AnimProperty::Opacity, {{0, glm::vec4(1)}, {0.6f, glm::vec4(0)}})
        .animate(eng::AnimProperty::Enabled, {{0, glm::vec4(1)}, {0.6f, glm::vec4(0)}});
    fl.addState("FadeIn", 0.6f)
        .animate(eng::AnimProperty::Opacity, {{0, glm::vec4(0)}, {0.6f, glm::vec4(1)}})
        .animate(eng::AnimProperty::Enabled, {{0, glm::vec4(1)}});
    fl.addState("FadeInOut.FadeIn", 0.4f)
        .animate(eng::AnimProperty::Opacity, {{0, glm::vec4(0)}, {0.4f, glm::vec4(1)}})
        .animate(eng::AnimProperty::Enabled, {{0, glm::vec4(1)}});
    // With no conditions, the exit time alone decides: the state plays its full 0.4 seconds, until
    // the overlay is opaque, and then blends into FadeOut over 0.05.
    fl.addTransition("FadeInOut.FadeIn", "FadeOut", {}, 0.05f).exitTime = 1.0f;
    // Unscaled time lets the fade finish even when the game's time scale is zero.
    fade->addComponent<eng::Animator>(fades)->updateMode = eng::AnimatorUpdateMode::UnscaledTime;
}

} // namespace

void buildGallery(eng::Scene& scene) {
    buildWorld();
    buildUi(scene);
}

} // namespace content
