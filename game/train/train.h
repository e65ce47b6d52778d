#pragma once
// The player's train: turns throttle, brake, steering and horn into one speed along the level's
// rail route, which every vehicle's AllignTrain copies to its path follower. Holds the train at
// stations, shows speed, limit and turn prompts on the HUD and plays the engine sounds. Speed
// limits, turn announcements and station stops are written into its public fields by the
// route's trigger checks.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/paths/waypoints.h"
#include "game/train/overspeed.h"

#include <memory>
#include <vector>

class Zombie_Sounds;
class vHUDController;

class Train : public eng::Behaviour<Train> {
public:
    eng::Ref<eng::WaypointContainer> _path;       ///< the route every vehicle follows; set by the mission
    std::vector<eng::Ref<eng::PathFollower>> train; ///< [0] the locomotive, then the wagons front to back
    float speed = 0.01f;       ///< route units per second; 0 whenever the train is enabled
    float maxSpeed = 10.0f;    ///< upper bound of speed
    float acceleration = 1.0f; ///< speed change per second at full throttle
    float brakeAccel = 1.0f;   ///< braking factor per second
    std::shared_ptr<Zombie_Sounds> _sounds; ///< idle, running, brake and horn clips
    float speedLimit = 30.0f;  ///< shown on the HUD and tested by the speed checks
    bool turnLeft = false;     ///< a left turn is announced ahead
    bool turnRight = false;    ///< a right turn is announced ahead
    bool StationNear = false;  ///< a station is announced ahead
    bool DockedOnStation = false; ///< held at standstill while true
    bool turningLeft = false;  ///< the player steers left this frame
    bool turningRight = false; ///< the player steers right this frame
    eng::Ref<vHUDController> vhud;
    eng::Ref<eng::AudioSource> _audioSource; ///< the train's own looping engine sound
    float change = 0.0f; ///< throttle input of this frame
    float steer = 0.0f;  ///< steering input of this frame
    bool horn = false;   ///< horn pressed this frame
    bool stop = false;   ///< brake held this frame

    void onEnable() override;
    void start() override;
    void update() override;

    /// Switches on the AllignTrain of every vehicle.
    void EnableControl();
    bool TurningLeft() const { return turningLeft; }
    bool TurningRight() const { return turningRight; }
    /// At or above the speed limit (the speed checks and the HUD use the same rule).
    bool Overspeed() const { return overspeed(speed, speedLimit); }

    static void describe(eng::Ops<Train>& ops);

private:
    void Initialize();
    eng::Co PutBrake();
    void StartPutBrake();
    void UpdateHud();
    void PlaySounds();
};
