#include "content/startup/startup_scene.h"

#include "content/ui_kit.h"
#include "engine/core/events.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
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
    label(bg, "Hint", "Loading...", 28, {0.5f, 0.08f}, {600, 40}, {0, 0}, palette::paper);

    // A tanker on the road: tank, cab, wheels.
    eng::Object* truck = node(bg, "Truck", {0.5f, 0.0f}, {360, 130}, {0, 175});
    panel(truck, "Tank", {0.0f, 0.5f}, {240, 86}, {120, 12}, eng::Color::rgb8(236, 238, 242));
    panel(truck, "Stripe", {0.0f, 0.5f}, {240, 14}, {120, 6}, palette::primary);
    panel(truck, "Cab", {1.0f, 0.5f}, {100, 100}, {-50, 20}, eng::Color::rgb8(214, 64, 54));
    panel(truck, "Window", {1.0f, 0.5f}, {44, 36}, {-30, 40}, eng::Color::rgb8(160, 210, 240));
    panel(truck, "Chassis", {0.5f, 0.0f}, {360, 22}, {0, 26}, palette::ink);
    for (float x : {-130.0f, -70.0f, 120.0f}) {
        eng::Object* w = node(truck, "Wheel", {0.5f, 0.0f}, {44, 44}, {x, 14});
        w->addComponent<eng::Image>(eng::sprites::circle("Wheel", 32), eng::Color::rgb8(28, 30, 36));
    }

    eng::Object* dialog = fill(root, "TermsPanel");
    fillPanel(dialog, "Mask", palette::dim);
    eng::Object* card = panel(dialog, "Card", {0.5f, 0.5f}, {820, 470}, {0, 0}, palette::paper);
    eng::Text* head = label(card, "Heading", "Terms and privacy", 44, {0.5f, 1.0f}, {760, 70}, {0, -55});
    head->bold = true;
    label(card, "Body",
          "Tankline shows ads to stay free. With your consent, the ad service may use a "
          "device identifier to choose ads that suit you. Without it, you still get every level, "
          "just with ads that are not personalised. You can change your answer at any time "
          "with the Privacy button.",
          26, {0.5f, 0.55f}, {720, 220}, {0, 0}, palette::ink, eng::TextAlign::MiddleCenter);

    eng::Object* privacy = nullptr;
    eng::Object* managerObj = scene.createObject("ConsentManager");
    auto* manager = managerObj->addComponent<UserConsentManager>();
    button(card, "Accept", "Accept", {0.5f, 0.0f}, {300, 80}, {170, 75}, palette::good,
           eng::call(manager, &UserConsentManager::OnClickYes));
    button(card, "Decline", "Decline", {0.5f, 0.0f}, {300, 80}, {-170, 75}, palette::muted,
           eng::call(manager, &UserConsentManager::OnClickNo));
    dialog->setActive(false);

    eng::Object* terms = dialog;
    privacy = button(root, "PrivacyButton", "Privacy", {1.0f, 1.0f}, {180, 60}, {-110, -50}, palette::secondary,
                     [t = eng::ObjRef(terms)] {
                         if (eng::Object* o = t.get()) o->setActive(true);
                     },
                     26)
                  ->object();
    privacy->setActive(false);

    manager->TermsPanel = terms;
    manager->PrivacyButton = privacy;
    manager->Background = bg;

    scene.createObject("Main Camera")->addComponent<eng::Camera>();
}

} // namespace content
