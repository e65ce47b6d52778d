/*
 * Ties the settings controls to saved values and to the audio and screen services. A volume change
 * is saved and applied in one call, the camera choice is only saved, and full screen is only
 * requested from the screen service. onEnable reads the saved volumes into the sliders, and update
 * refreshes the full-screen switch and the camera buttons every frame.
 */
#include "game/menu/desktop_settings.h"

#include "engine/audio/audio.h"
#include "engine/render/screen.h"
#include "engine/ui/widgets.h"
#include "game/state/progress.h"

using game::Progress;
namespace saved = game::saved;

void DesktopSettings::describe(eng::Ops<DesktopSettings>& ops) {
    ops.op<float>("SetMusicVolume", &DesktopSettings::SetMusicVolume);
    ops.op<float>("SetEffectsVolume", &DesktopSettings::SetEffectsVolume);
    ops.op("ToggleFullScreen", &DesktopSettings::ToggleFullScreen);
    ops.op<int>("ChooseCamera", &DesktopSettings::ChooseCamera);
}

void DesktopSettings::SetMusicVolume(float volume) {
    Progress::set(saved::musicVolume, volume);
    eng::setGroupVolume(eng::AudioGroup::Music, volume);
}

void DesktopSettings::SetEffectsVolume(float volume) {
    Progress::set(saved::effectsVolume, volume);
    eng::setGroupVolume(eng::AudioGroup::Effects, volume);
}

// The window applies the request at its next frame and keeps the answer when it closes.
void DesktopSettings::ToggleFullScreen() { eng::Screen::setFullScreen(!eng::Screen::fullScreen()); }

void DesktopSettings::ChooseCamera(int choice) {
    // Other numbers are dropped and the saved choice stays: ChooseCamera(2) changes nothing.
    if (choice == Chase || choice == Orbit) Progress::set(saved::cameraChoice, choice);
}

void DesktopSettings::onEnable() {
    // Set without notifying, so showing a saved volume does not count as the player moving the
    // slider.
    if (eng::Slider* s = musicSlider.get()) s->setValueWithoutNotify(Progress::get(saved::musicVolume));
    if (eng::Slider* s = effectsSlider.get()) s->setValueWithoutNotify(Progress::get(saved::effectsVolume));
    update();
}

void DesktopSettings::update() {
    if (eng::Slider* s = fullScreenSwitch.get()) {
        const float v = eng::Screen::fullScreen() ? 1.0f : 0.0f;
        // Written only when the state differs, so most frames leave the switch alone.
        if (s->value() != v) s->setValueWithoutNotify(v);
    }
    const int chosen = Progress::get(saved::cameraChoice);
    for (size_t i = 0; i < cameraButtons.size(); ++i)
        if (eng::Image* img = cameraButtons[i].get()) img->color = int(i) == chosen ? chosenColor : otherColor;
}
