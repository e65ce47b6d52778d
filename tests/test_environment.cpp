// Every test runs without a sound device, whichever way it is started, and starts from the
// process-wide state a fresh game has, so the suite passes in any order (--gtest_shuffle). The
// games it starts, and itself, keep their cache (linked shader programs) in a folder of the run's
// own: a test run neither reads nor spoils a player's.
#include "app/sanitizer_options.h"
#include "content/levels/level_source.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "game/level/level_manager.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
const bool kQuietAudio = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

// The driver's own shader cache stays where it was (it holds nothing of ours and only saves time).
testing_support::TempFolder& ownCache() {
    static testing_support::TempFolder folder;
    return folder;
}
const bool kOwnCache = [] {
    if (!std::getenv("MESA_SHADER_CACHE_DIR")) {
        const char* xdg = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && xdg[0] == '/') setenv("MESA_SHADER_CACHE_DIR", (std::string(xdg) + "/mesa_shader_cache").c_str(), 1);
        else if (home && *home) setenv("MESA_SHADER_CACHE_DIR", (std::string(home) + "/.cache/mesa_shader_cache").c_str(), 1);
    }
    setenv("XDG_CACHE_HOME", ownCache().path().c_str(), 1);
    return true;
}();

// What one test leaves in statics (a menu load's analytics run, held keys, a chosen level, a
// small screen) is what the next one would otherwise start from.
class FreshProcessState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        eng::Analytics::shutdown();
        eng::Input::reset();
        eng::Input::setActiveInputMethod(eng::InputMethod::Keyboard);
        eng::Input::setTiltSteering(false);
        eng::Input::clearTiltSensor();
        eng::Input::setCursorVisible(true);
        eng::Screen::setSize(1280, 720);
        eng::Screen::setFullScreen(false);
        eng::Screen::setPixelRatio(1.0f);
        eng::Application::setHeadless(true);
        eng::Application::clearQuitRequest();
        eng::AudioListener::setVolume(1.0f);
        eng::setGroupVolume(eng::AudioGroup::Music, 1.0f);
        eng::setGroupVolume(eng::AudioGroup::Effects, 1.0f);
        content::levels::setLevelsDir("");
        Level_Manager::levels = Level_Manager::truck = Level_Manager::train = 0;
        Level_Manager::character = Level_Manager::weapons = 0;
        Level_Manager::time = 0.0f;
    }
};

const bool kFreshState = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return true;
}();
} // namespace
