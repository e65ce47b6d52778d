#pragma once
// Tells the player, on the HUD, what the nearest route check ahead of the locomotive will test
// and how far along the route it is ("Speed check 30 in 180 m", "Turn right in 90 m", "Stop at
// the platform in 140 m: slow down by 7"), counting down as the train comes closer, so no check
// comes unannounced. It names a check once its rule is set: no route point setting a rule of
// its kind (a limit, that turn, the station) lies between the train and it; route points of
// other kinds do not hold it back. The line warns (in colour and with the warning sign) while
// the check would fail if the train arrived now, or the train could not stop at the platform.
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_checks.h"

#include <string>
#include <vector>

class DetectTrigger;
class DetectTriggerTagSpeed;
class TrainChecker;
class Train;
class vHUDController;

class NextCheckAnnouncer : public eng::Behaviour<NextCheckAnnouncer> {
public:
    eng::Ref<vHUDController> hud; ///< the scene's HUD when not set

    /// Gathers the scene's route points and checks, switched-off ones included (they count
    /// once switched on).
    void awake() override;
    /// After the path followers moved, so the distance is this frame's.
    void lateUpdate() override;

private:
    // A route point, check or station of the scene, measured along the route it was last seen on.
    struct Point {
        eng::Ref<DetectTrigger> trigger;
        eng::Ref<TrainChecker> checker;          // set for a check
        eng::Ref<DetectTriggerTagSpeed> station; // set for the train's station stop
        TrainChecks rule = TrainChecks::speedCheck; // what it sets or tests
        eng::Ref<eng::WaypointContainer> route;
        float along = 0.0f;
    };
    void hide(vHUDController& h);
    static float ahead(Point& p, eng::WaypointContainer& route, float here);
    static bool failing(const Point& p, const Train& t, float ahead);
    std::vector<Point> points_;
    struct Line {
        int check = -1; // -1: hidden
        bool platform = false;
        long limit = 0, distance = 0, lose = 0;
        bool failing = false;
        bool operator==(const Line&) const = default;
    };
    Line shown_;       // as last handed to the HUD
    std::string text_; // its text
};

/// The line for a check of kind `c` `distance` route units ahead (`speedLimit` for speed
/// checks), written into `out`.
void nextCheckText(std::string& out, TrainChecks c, float speedLimit, float distance);

/// The line for the train's station stop `distance` ahead, with the speed still to lose.
void platformStopText(std::string& out, float distance, float speedToLose);

/// Distance along `route` of the route point nearest to `p`.
float routeDistanceNearest(const eng::WaypointContainer& route, glm::vec3 p);
