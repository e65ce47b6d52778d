// The settings screen's desktop card: volumes, full screen and the levels' camera, saved and shown
// back.
#include "menu_world.h"
#include "tests/game/level/level_world.h"

#include "engine/audio/audio.h"
#include "engine/render/screen.h"
#include "engine/vehicles/cameras.h"
#include "game/camera/camera_controller.h"
#include "game/camera/enable_camera.h"
#include "game/menu/desktop_settings.h"

namespace menu_test {
namespace {

const std::string kCard = kScreens + "Settings/Desktop/";

// The path must name an object with a Slider, since neither lookup is checked for null. The on/off
// switches are read through here too, as sliders standing at 0 or 1.
float sliderValue(MenuWorld& w, const std::string& path) { return w.find(path)->getComponent<eng::Slider>()->value(); }

TEST(DesktopSettings, VolumesAreSavedHeardAtOnceAndShownOnTheNextVisit) {
    {
        // The inner scope ends this world, and its destructor closes the settings, before the
        // second visit opens a store of its own.
        MenuWorld w;
        EXPECT_EQ(w.click(kScreens + "Main/Settings"), "");
        EXPECT_FLOAT_EQ(sliderValue(w, kCard + "Music/Slider"), 1.0f) << "nothing saved: full volume";
        // A press in the middle of the track, as a finger would.
        EXPECT_EQ(w.click(kCard + "Music/Slider"), "");
        // The press lands at a screen position, so the value is only near one half and gets a
        // tolerance. The fallback of -1 makes a volume that was never saved fail the check.
        EXPECT_NEAR(Settings::getFloat("musicVolume", -1), 0.5f, 0.01f);
        EXPECT_NEAR(eng::groupVolume(eng::AudioGroup::Music), 0.5f, 0.01f);
        EXPECT_EQ(eng::groupVolume(eng::AudioGroup::Effects), 1.0f) << "the other volume is its own";
        w.find(kCard + "Effects/Slider")->getComponent<eng::Slider>()->setValue(0.2f);
        EXPECT_FLOAT_EQ(Settings::getFloat("effectsVolume", -1), 0.2f);
        EXPECT_FLOAT_EQ(eng::groupVolume(eng::AudioGroup::Effects), 0.2f);
        // The sound switch still silences everything and leaves the volumes as they are.
        EXPECT_EQ(w.click(kScreens + "Settings/Card/Sound/Switch"), "");
        // Muting acts on the listener, apart from the group volumes, so the 0.2 saved above has to
        // survive it.
        EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
        EXPECT_FLOAT_EQ(Settings::getFloat("effectsVolume", -1), 0.2f);
    }
    // Puts the group back to full after the first visit's press, so the 0.3 expected below can
    // only come from the saved setting.
    eng::setGroupVolume(eng::AudioGroup::Music, 1.0f);
    // The callback runs once the store is open and before the scene loads, so the menu starts with
    // these values as if an earlier run had left them.
    MenuWorld next(eng::AdService::Fill::Ready, [] {
        Settings::setFloat("musicVolume", 0.3f);
        Settings::setFloat("effectsVolume", 0.6f);
    });
    EXPECT_FLOAT_EQ(eng::groupVolume(eng::AudioGroup::Music), 0.3f) << "the menu's sound takes the saved volume";
    EXPECT_EQ(next.click(kScreens + "Main/Settings"), "");
    next.frame();
    EXPECT_FLOAT_EQ(sliderValue(next, kCard + "Music/Slider"), 0.3f);
    EXPECT_FLOAT_EQ(sliderValue(next, kCard + "Effects/Slider"), 0.6f);
}

TEST(DesktopSettings, TheFullScreenSwitchAsksTheWindowAndShowsWhatItDid) {
    MenuWorld w;
    EXPECT_EQ(w.click(kScreens + "Main/Settings"), "");
    const std::string sw = kCard + "FullScreen/Line/Switch";
    EXPECT_EQ(sliderValue(w, sw), 0.0f);
    EXPECT_EQ(w.click(sw), "");
    EXPECT_TRUE(eng::Screen::fullScreen());
    w.frame();
    EXPECT_EQ(sliderValue(w, sw), 1.0f);
    // The change bypasses the switch, which must drop from 1 to 0 a frame later by following the
    // window and not its own last press.
    eng::Screen::setFullScreen(false); // F11 in the window
    w.frame();
    EXPECT_EQ(sliderValue(w, sw), 0.0f);
}

TEST(DesktopSettings, TheChosenCameraIsLitAndTheLevelsRigsStartWithIt) {
    {
        MenuWorld w;
        EXPECT_EQ(w.click(kScreens + "Main/Settings"), "");
        auto* ds = w.find(kScreens + "Settings/Desktop")->getComponent<DesktopSettings>();
        // Colours are compared with the component's own fields, so restyling the card does not
        // break the test.
        auto face = [&](const char* b) { return w.find(kCard + "Camera/" + b + "/Face")->getComponent<eng::Image>()->color; };
        EXPECT_EQ(face("Chase"), ds->chosenColor) << "the chase camera unless another was chosen";
        EXPECT_EQ(w.click(kCard + "Camera/Orbit"), "");
        w.frame();
        EXPECT_EQ(Settings::getInt("cameraChoice", -1), 1);
        EXPECT_EQ(face("Orbit"), ds->chosenColor);
        EXPECT_EQ(face("Chase"), ds->otherColor);
    }
    // The saved numbers are 0 for chase and 1 for orbit, matching the 1 stored by the Orbit button
    // above.
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice ? "orbit" : "chase");
        level_test::LevelWorld w(0, eng::AdService::Fill::Ready, [&] { Settings::setInt("cameraChoice", choice); });
        auto* truckCamera = w.lm().playerVehicle->getComponent<EnableCamera>();
        ASSERT_NE(truckCamera, nullptr);
        EXPECT_EQ(truckCamera->_camera, choice ? CameraType::VehicleCameraOrbit : CameraType::VehicleCamera);
        auto* train = w.lm().playerCamera->getComponent<CameraController>();
        EXPECT_EQ(train->mode, choice ? CameraController::Mode::MouseOrbit : CameraController::Mode::SmoothFollow);
        w.start();
        w.seconds(1);
        // Both cameras sit on the same object, so exactly one may be enabled: for choice 1 the
        // orbit camera is on and the vehicle camera off.
        EXPECT_EQ(w.lm().playerCamera->getComponent<eng::OrbitCamera>()->isActiveAndEnabled(), choice == 1);
        EXPECT_EQ(w.lm().playerCamera->getComponent<eng::VehicleCamera>()->isActiveAndEnabled(), choice == 0);
    }
}

} // namespace
} // namespace menu_test
