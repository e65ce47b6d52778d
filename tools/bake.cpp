// The build's bake step: builds every scene of the game once, and makes every sound, with baking
// on, so each procedural picture and sound is written into the folder given. A stamp file
// written last tells the build the folder is complete.
#include "app/headless_game.h"
#include "content/app_icon.h"
#include "content/audio/sounds.h"
#include "content/baked.h"
#include "content/scenes/scenes.h"
#include "engine/core/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    content::baked::bakeInto(folder);
    eng::setLogToStderr(false);
    std::vector<std::string> scenes;
    {
        eng::Engine probe;
        content::registerScenes(probe.sceneManager());
        scenes = probe.sceneManager().sceneNames();
    }
    for (const std::string& name : scenes) {
        app::HeadlessGame game(name);
        game.frames(2);
    }
    content::sounds::all();
    for (int size : content::kAppIconSizes) {
        const std::string path = folder + "/" + content::appIconPath(size);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!content::paintAppIcon(size).writePng(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::ofstream(folder + "/stamp") << "baked\n";
    return 0;
}
