#include "game/util/take_screenshot.h"

#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/storage/data_dir.h"

#include <filesystem>

std::string TakeScreenshot::folder() { return eng::dataDir() + "/screenshots"; }

void TakeScreenshot::update() {
    static const eng::Key key = eng::keyFromName("f9");
    // Two taps inside one frame are two pictures, as the player asked for two.
    for (int n = eng::Input::getKeyDownCount(key); n > 0; --n) Capture();
}

std::string TakeScreenshot::Capture() {
    // The data folder, not the working directory: a game started from anywhere keeps its
    // screenshots in one known place.
    const std::string dir = folder();
    std::string why;
    if (!eng::makeDirectories(dir, &why)) eng::log("Screenshot folder " + dir + " cannot be made: " + why);
    auto pathFor = [&](int n) { return dir + "/screenshot" + std::to_string(n) + ".png"; };
    ++screenshotCount;
    std::error_code ec;
    while (std::filesystem::exists(pathFor(screenshotCount), ec)) ++screenshotCount;
    const std::string path = pathFor(screenshotCount);
    if (!eng::RenderSystem::get().requestScreenshot(path)) eng::log("Screenshot " + path + " not taken: nothing renders");
    return path;
}
