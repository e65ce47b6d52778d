#pragma once
// The gameplay scene's hub. This file holds, for now, the run state that carries the
// player's choices from the menu into a level and the key names shared by every component;
// both live for the life of the process and no scene load resets them.
#include "engine/core/component.h"
#include "engine/core/scene.h"

#include <string>
#include <vector>

class Level_Manager : public eng::Behaviour<Level_Manager> {
public:
    static constexpr int Total_Levels = 10;

    /// The camera object carrying the three camera rigs and the render camera.
    eng::Ref<eng::Object> playerCamera;
    std::vector<eng::ObjRef> playerTrains; // TEMP until the level frame lands
    std::vector<eng::ObjRef> playerTools;  // TEMP
    void FadeOut() {}                      // TEMP

    static Level_Manager* instance() { return eng::cachedInstance(instance_); }

    // Run state.
    static inline int levels = 0;    // zero-based chosen level; shown as index + 1
    static inline int truck = 0;     // truck on show in the truck carousel, 0..3
    static inline int train = 0;     // chosen train, 0..3
    static inline int character = 0; // character branch of the selection screens
    static inline int weapons = 0;   // weapon branch of the selection screens
    static inline float time = 0.0f; // remaining seconds of the running level

    // Key names of the settings store.
    static inline std::string money = "money";
    static inline std::string isSound_Disable = "soundStatus";
    static inline std::string rateus = "rateus";
    static inline std::string isRated = "israted";

private:
    static inline eng::Ref<Level_Manager> instance_;
};
