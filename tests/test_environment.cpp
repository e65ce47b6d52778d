// Every test runs without a sound device, whichever way it is started, and starts from the
// process-wide state a fresh game has, so the suite passes in any order (--gtest_shuffle).
#include "app/sanitizer_options.h"
#include "content/levels/level_source.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
const bool kQuietAudio = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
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
