#include "game/util/take_screenshot.h"

#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/render/render_system.h"
#include "engine/storage/data_dir.h"

#include <filesystem>

std::string TakeScreenshot::folder() { return eng::dataDir() + "/screenshots"; }

void TakeScreenshot::update() {
    // The keys bound to "Screenshot" (F9 unless the player changed it). Two taps inside one
    // frame are two pictures, as the player asked for two.
    int n = 0;
    for (eng::Key k : eng::Input::bindingKeys(eng::buttons::Screenshot))
        if (k != eng::Key::Unknown) n += eng::Input::getKeyDownCount(k);
    for (; n > 0; --n) Capture();
}

std::string TakeScreenshot::Capture() {
    // The data folder, not the working directory: a game started from anywhere keeps its
    // screenshots in one known place.
    const std::string dir = folder();
    std::string why;
    if (!eng::makeDirectories(dir, &why)) eng::log("Screenshot folder " + dir + " cannot be made: " + why);
    auto pathFor = [&](int n) { return dir + "/screenshot" + std::to_string(n) + ".png"; };
    // Stepping first keeps a second capture off the name just handed out. With files 1 and 2
    // present, a count of 0 ends at 3.
    ++screenshotCount;
    // With an error code, exists() reports a failed lookup as false instead of throwing, which
    // ends the search.
    std::error_code ec;
    while (std::filesystem::exists(pathFor(screenshotCount), ec)) ++screenshotCount;
    const std::string path = pathFor(screenshotCount);
    if (!eng::RenderSystem::get().requestScreenshot(path)) eng::log("Screenshot " + path + " not taken: nothing renders");
    return path;
}
