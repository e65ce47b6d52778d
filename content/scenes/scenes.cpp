#include "content/scenes/scenes.h"

#include "content/farm_yard/farm_yard.h"
#include "content/gallery/gallery.h"
#include "content/gameplay/gameplay_scene.h"
#include "content/menu/main_menu.h"
#include "content/places/showcase.h"
#include "content/proving_ground/proving_ground.h"
#include "content/startup/startup_scene.h"

namespace content {

void registerScenes(eng::SceneManager& sm) {
    // Build order: start-up, main menu, the two gameplay scenes (one builder; the city variant
    // is the same level frame).
    sm.registerScene("Startup", 0, buildStartupScene);
    sm.registerScene("MainMenu", 1, menu::buildMainMenu);
    sm.registerScene("Gameplay", 2, buildGameplay);
    sm.registerScene("Gameplay_city", 3, buildGameplay);
    // Development scenes, outside the build order.
    sm.registerScene("gallery", -1, buildGallery);
    sm.registerScene(kProvingGround, -1, buildProvingGround);
    sm.registerScene(kPlacesShowcase, -1, buildPlacesShowcase);
    sm.registerScene(kFarmYard, -1, buildFarmYard);
}

} // namespace content
