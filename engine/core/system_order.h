#pragma once
// The order in which the engine's systems take their turn within each phase of a frame, written
// once here so it never depends on which system a scene happened to create first.
//
// The phases themselves run as engine.h lists them. What moves things comes first: components'
// update (the drivers: the train controllers, the truck) runs before any system's afterUpdate,
// so the path followers carry the speed their drivers set in the same frame; components' late
// update (the cameras) runs after every system's afterUpdate, so cameras see where everything
// ended up.
namespace eng {

enum class SystemOrder : int {
    Ads,        // service state first, so the frame sees a shown or closed ad
    Audio,      // takes the listener volume at the start of a frame, moves sources at its end
    Physics,    // fixed steps: bodies, then trigger contacts
    Ui,         // pointer routing after the fixed steps
    Paths,      // followers move at the speed their drivers set in the frame update
    Particles,  // after movement, so emitters on moving objects spawn where they are
    Animation,  // poses after movement
    AdOverlay,  // an ad covers whatever the frame built
    Render,     // last: draws the finished frame
};

} // namespace eng
