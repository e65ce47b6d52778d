/*
 * Fills the scene with a fixed picture and one card: flat sky and ground panels, the chosen
 * level's number, and a button that loads MainMenu. Nothing here runs again after the build except
 * the button's callback.
 */
#include "content/gameplay/road_closed.h"

#include "content/ui_kit.h"
#include "engine/render/camera.h"
#include "game/level/level_manager.h"

namespace content {

using namespace ui;

void buildRoadClosed(eng::Scene& scene) {
    eng::Object* root = canvas(scene, "Canvas");
    fillPanel(root, "Background", palette::sky);
    fillPanel(root, "Ground", eng::Color::rgb8(120, 176, 84), {0, 0, 0, 470});
    eng::Object* card = panel(root, "Card", {0.5f, 0.55f}, {760, 360}, {0, 0}, palette::paper);
    // The stored index counts from zero, so an index of 0 is shown as Level 1.
    eng::Text* head = label(card, "Heading", "Level " + std::to_string(Level_Manager::levels + 1), 52,
                            {0.5f, 1.0f}, {700, 80}, {0, -60});
    head->bold = true;
    label(card, "Body",
          "Road works ahead: this level is still being built.\nYour truck and train wait for you in the depot.",
          28, {0.5f, 0.55f}, {700, 120});
    button(card, "Menu", "BACK TO DEPOT", {0.5f, 0.0f}, {360, 80}, {0, 70}, palette::primary,
           [] { eng::scenes().loadScene("MainMenu"); });
    scene.createObject("Main Camera")->addComponent<eng::Camera>();
}

} // namespace content
