/*
 * Lays out the title screen, with its backdrop, texts and a truck drawn from flat panels, and then
 * adds the consent dialog, the Privacy button and a camera. The artwork hangs under one background
 * object that is handed to the consent manager. The manager has to exist before the Privacy button
 * and the loading hint are wired, since both use its panel.
 */
#include "content/startup/startup_scene.h"

#include "content/startup/consent_panel.h"
#include "content/ui_kit.h"
#include "engine/core/events.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "game/state/loading_hint.h"
#include "game/state/user_consent_manager.h"

namespace content {

using namespace ui;

void buildStartupScene(eng::Scene& scene) {
    eng::Object* root = canvas(scene, "Canvas");

    eng::Object* bg = fillPanel(root, "Background", palette::sky);
    fillPanel(bg, "Ground", eng::Color::rgb8(120, 176, 84), {0, 0, 0, 470});
    fillPanel(bg, "Road", eng::Color::rgb8(70, 74, 84), {0, 120, 0, 560});
    eng::Text* title = label(bg, "Title", "TANKLINE", 120, {0.5f, 0.72f}, {1000, 150}, {0, 0}, palette::paper);
    title->bold = true;
    title->shadowColor = eng::Color(0, 0, 0, 0.35f);
    title->shadowOffset = {4, -4};
    label(bg, "Subtitle", "Haul the oil. Beat the clock.", 40, {0.5f, 0.58f}, {1000, 60}, {0, 0}, palette::ink);
    // The object is kept, not the text, because the LoadingHint component is added to it once the
    // consent panel exists.
    eng::Object* hint = label(bg, "Hint", "Loading...", 28, {0.5f, 0.08f}, {600, 40}, {0, 0}, palette::paper)->object();

    // A tanker on the road: tank, cab, wheels.
    eng::Object* truck = node(bg, "Truck", {0.5f, 0.0f}, {360, 130}, {0, 175});
    panel(truck, "Tank", {0.0f, 0.5f}, {240, 86}, {120, 12}, eng::Color::rgb8(236, 238, 242));
    panel(truck, "Stripe", {0.0f, 0.5f}, {240, 14}, {120, 6}, palette::primary);
    panel(truck, "Cab", {1.0f, 0.5f}, {100, 100}, {-50, 20}, eng::Color::rgb8(214, 64, 54));
    panel(truck, "Window", {1.0f, 0.5f}, {44, 36}, {-30, 40}, eng::Color::rgb8(160, 210, 240));
    panel(truck, "Chassis", {0.5f, 0.0f}, {360, 22}, {0, 26}, palette::ink);
    // Offsets from the middle of the 360-wide truck: two wheels under the tank on the left, one
    // under the cab on the right.
    for (float x : {-130.0f, -70.0f, 120.0f}) {
        eng::Object* w = node(truck, "Wheel", {0.5f, 0.0f}, {44, 44}, {x, 14});
        w->addComponent<eng::Image>(eng::sprites::circle("Wheel", 32), eng::Color::rgb8(28, 30, 36));
    }

    UserConsentManager* manager = buildConsent(scene);
    // Parented to the canvas root, not the background, so switching the background off would leave
    // the button alone.
    privacyButton(manager, root, {1.0f, 1.0f}, {180, 60}, {-110, -50});
    manager->Background = bg;
    // "Loading..." only once the hand-over counts: never while the panel waits for an answer.
    hint->addComponent<LoadingHint>()->panel = manager->TermsPanel;

    scene.createObject("Main Camera")->addComponent<eng::Camera>();
}

} // namespace content
