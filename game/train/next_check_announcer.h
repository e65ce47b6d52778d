#pragma once
// Tells the player, on the HUD, what the next route check ahead of the locomotive will test
// and how far along the route it is ("Speed check 30 in 180 m", "Turn right in 90 m"),
// counting down as the train comes closer, so no check comes unannounced. It names a check once
// the route points before it have set its rule. The line warns (in colour and with the warning
// sign) while the check would fail if the train arrived now.
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_checks.h"

#include <string>
#include <vector>

class DetectTrigger;
class TrainChecker;
class vHUDController;

class NextCheckAnnouncer : public eng::Behaviour<NextCheckAnnouncer> {
public:
    eng::Ref<vHUDController> hud; ///< the scene's HUD when not set

    /// Gathers the scene's route points and checks, switched-off ones included (they count
    /// once switched on).
    void start() override;
    /// After the path followers moved, so the distance is this frame's.
    void lateUpdate() override;

private:
    // A route point or check of the scene, measured along the route it was last seen on.
    struct Point {
        eng::Ref<DetectTrigger> trigger;
        eng::Ref<TrainChecker> checker; // set for a check
        eng::Ref<eng::WaypointContainer> route;
        float along = 0.0f;
    };
    void hide(vHUDController& h);
    static float ahead(Point& p, eng::WaypointContainer& route, float here);
    std::vector<Point> points_;
    struct Line {
        int check = -1; // -1: hidden
        long limit = 0, distance = 0;
        bool failing = false;
        bool operator==(const Line&) const = default;
    };
    Line shown_;       // as last handed to the HUD
    std::string text_; // its text
};

/// The line for a check of kind `c` `distance` route units ahead (`speedLimit` for speed
/// checks), written into `out`.
void nextCheckText(std::string& out, TrainChecks c, float speedLimit, float distance);

/// Distance along `route` of the route point nearest to `p`.
float routeDistanceNearest(const eng::WaypointContainer& route, glm::vec3 p);
