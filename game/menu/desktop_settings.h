#pragma once
// The settings screen's desktop options: the music and effects volumes (each under the sound
// switch, which still silences everything), full screen on or off, and the camera the levels'
// rigs start with (the chase camera, or the orbit that ChangeCamera also offers). Each is a saved
// value of the progress service; the screen's controls call these operations and show the state
// every frame, so F11 in the window or a saved value from the last run reads back the same.
#include "engine/core/component.h"
#include "engine/render/color.h"

#include <array>

namespace eng {
class Image;
class Slider;
} // namespace eng

class DesktopSettings : public eng::Behaviour<DesktopSettings> {
public:
    /// Values of the saved "cameraChoice".
    enum CameraChoice { Chase = 0, Orbit = 1 };

    eng::Ref<eng::Slider> musicSlider;   ///< 0..1
    eng::Ref<eng::Slider> effectsSlider; ///< 0..1
    eng::Ref<eng::Slider> fullScreenSwitch; ///< shows 1 while the game fills the display
    std::array<eng::Ref<eng::Image>, 2> cameraButtons; ///< by CameraChoice; the chosen one is lit
    eng::Color chosenColor, otherColor;

    static void describe(eng::Ops<DesktopSettings>& ops);

    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void ToggleFullScreen();
    void ChooseCamera(int choice);

    void onEnable() override;
    void update() override;
};
