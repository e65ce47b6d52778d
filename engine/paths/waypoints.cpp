/*
 * Turns a list of waypoints into a path measured by distance and moves objects along it. The
 * container caches positions and running distances, and its public queries call refresh() first,
 * so they follow waypoints that move. A follower keeps one number, s_, its distance along the
 * route; negative values lie on the straight lead-in from where it stood to the first waypoint.
 * Each frame the path system calls advance(), which changes s_ and then place(), which turns it
 * into a position and heading.
 */
#include "engine/paths/waypoints.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace eng {

// --- container --------------------------------------------------------------------------

void WaypointContainer::refresh() const {
    // Without an engine the frame counts as 0, which means the waypoints are checked on every
    // call.
    const std::uint64_t frame = Engine::exists() ? Time::frameCount() : 0;
    // Once per frame is enough; before the first frame (scene building, tests) always look.
    if (frame != 0 && frame == refreshedFrame_) return;
    // An explicit waypoint list wins over the children, which are used only when that list is
    // empty. References that no longer resolve are skipped, so indices count the surviving
    // waypoints.
    objs_.clear();
    if (!waypoints.empty()) {
        for (const ObjRef& r : waypoints)
            if (Object* o = r.get()) objs_.push_back(o);
    } else if (object()) {
        for (Object* c : object()->children()) objs_.push_back(c);
    }
    // Positions are recomputed only when the count differs or a transform's version has moved on.
    // The ~0ull mark forces a build even when both counts are zero.
    bool changed = objs_.size() != points_.size() || refreshedFrame_ == ~0ull;
    if (!changed)
        for (std::size_t i = 0; i < objs_.size(); ++i)
            if (objs_[i]->transform.version() != versions_[i]) {
                changed = true;
                break;
            }
    refreshedFrame_ = frame;
    if (!changed) return;
    const std::size_t n = objs_.size();
    points_.resize(n);
    versions_.resize(n);
    cumulative_.assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        points_[i] = objs_[i]->transform.position();
        versions_[i] = objs_[i]->transform.version();
    }
    // cumulative_[i] is the distance from the first point to point i. Points at 0, 3 and 7 on a
    // line give 0, 3, 7; a loop appends 14 for the way back to the start. The last entry is
    // therefore the full length in both cases.
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        cumulative_[i] = sum;
        sum += glm::length(points_[i + 1] - points_[i]);
    }
    if (n > 0) cumulative_[n - 1] = sum;
    if (loop && n > 1) cumulative_.push_back(sum + glm::length(points_[0] - points_[n - 1]));
}

int WaypointContainer::count() const {
    refresh();
    return int(points_.size());
}

Object* WaypointContainer::waypoint(int i) const {
    refresh();
    return (i >= 0 && std::size_t(i) < objs_.size()) ? objs_[std::size_t(i)] : nullptr;
}

glm::vec3 WaypointContainer::position(int i) const {
    refresh();
    if (points_.empty()) return object() ? object()->transform.position() : glm::vec3(0.0f);
    // Out-of-range indices clamp to the first or last point, whereas waypoint() returns null for
    // them.
    return points_[std::size_t(std::clamp(i, 0, int(points_.size()) - 1))];
}

float WaypointContainer::length() const {
    refresh();
    return cumulative_.empty() ? 0.0f : cumulative_.back();
}

float WaypointContainer::distanceOf(int i) const {
    refresh();
    if (cumulative_.empty()) return 0.0f;
    // Clamped by the number of points, not of distances, so a loop's extra closing entry is never
    // returned as a waypoint's distance.
    return cumulative_[std::size_t(std::clamp(i, 0, int(points_.size()) - 1))];
}

// Reads the table as it stands, so callers must have refreshed it. With distances 0, 3, 7 a d of 3
// gives segment 1: a waypoint belongs to the segment it starts. Leaving the last entry out of the
// search keeps d = 7 on segment 1 too.
int WaypointContainer::segmentAt(float d) const {
    // Segments: i runs from point i to point i + 1 (or back to 0 on the closing segment).
    const int segments = int(cumulative_.size()) - 1;
    if (segments <= 0) return 0;
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.begin() + segments, d);
    return std::clamp(int(it - cumulative_.begin()) - 1, 0, segments - 1);
}

glm::vec3 WaypointContainer::pointAt(float d) const {
    refresh();
    const std::size_t n = points_.size();
    if (n == 0) return object() ? object()->transform.position() : glm::vec3(0.0f);
    if (n == 1) return points_[0];
    const float len = cumulative_.back();
    // Loops wrap the distance and open routes stop at their ends. A loop whose points all coincide
    // has length zero and takes the clamp, as there is nothing to wrap by.
    d = (loop && len > 0.0f) ? math::repeat(d, len) : std::clamp(d, 0.0f, len);
    const int i = segmentAt(d);
    const glm::vec3 a = points_[std::size_t(i)], b = points_[(std::size_t(i) + 1) % n];
    const float segLen = cumulative_[std::size_t(i) + 1] - cumulative_[std::size_t(i)];
    // With distances 0, 3, 7 a d of 5 gives t = (5 - 3) / 4 = 0.5. Coinciding waypoints would
    // divide by zero, so they use the segment's start.
    const float t = segLen > 0.0f ? std::clamp((d - cumulative_[std::size_t(i)]) / segLen, 0.0f, 1.0f) : 0.0f;
    return a + (b - a) * t;
}

glm::vec3 WaypointContainer::directionAt(float d) const {
    refresh();
    const std::size_t n = points_.size();
    if (n < 2) return {0, 0, 1};
    const float len = cumulative_.back();
    d = (loop && len > 0.0f) ? math::repeat(d, len) : std::clamp(d, 0.0f, len);
    int i = segmentAt(d);
    // Skip zero-length segments (two waypoints on one spot).
    for (int k = 0; k < int(n); ++k) {
        const glm::vec3 v = points_[(std::size_t(i) + 1) % n] - points_[std::size_t(i)];
        if (glm::dot(v, v) > 1e-12f) return glm::normalize(v);
        // At most n steps are tried, so a route with all its points on one spot ends in the
        // default +Z direction.
        i = (i + 1) % int(cumulative_.size() - 1);
    }
    return {0, 0, 1};
}

// --- follower ---------------------------------------------------------------------------

void PathFollower::describe(Ops<PathFollower>& ops) {
    ops.op("StartMoving", &PathFollower::startMoving);
    ops.op("StopMoving", &PathFollower::stopMoving);
    ops.op<float>("SetSpeed", &PathFollower::setSpeed);
}

// Forgets all progress on the old route, so a later startMoving() begins afresh instead of
// resuming at an old distance.
void PathFollower::setRoute(WaypointContainer* r, bool start) {
    route = r;
    started_ = false;
    finished_ = false;
    moving_ = false;
    s_ = 0.0f;
    leg_ = 0.0f;
    if (start) startMoving();
}

void PathFollower::startMoving() {
    if (!route) {
        log("PathFollower on " + (object() ? object()->name : std::string("?")) + " has no route to follow");
        return;
    }
    // A stopped follower resumes where it was; one that never started or has finished begins
    // again. begin() leaves started_ false on an empty route, and moving_ then stays false as
    // well.
    if (!started_ || finished_) begin();
    moving_ = started_;
}

void PathFollower::stopMoving() { moving_ = false; }

void PathFollower::begin() {
    WaypointContainer* r = route.get();
    if (!r || r->count() == 0) {
        log("PathFollower on " + (object() ? object()->name : std::string("?")) + " has an empty route");
        started_ = false;
        return;
    }
    started_ = true;
    finished_ = false;
    placed_ = false;
    leg_ = 0.0f;
    s_ = 0.0f;
    if (moveOntoRoute) {
        // The height offset is taken off here because place() adds it again; the object thus
        // starts exactly where it stands.
        legStart_ = transform().position() - glm::vec3(0.0f, heightOffset, 0.0f);
        leg_ = glm::length(r->position(0) - legStart_);
        // A lead-in this short is dropped, so pathPoint() never divides by a near-zero leg_.
        if (leg_ < 1e-4f) leg_ = 0.0f;
        s_ = -leg_;
    }
    place();
}

// Accepts distances beyond both ends, which place() needs when it samples ahead of and behind the
// object. At s = -leg_ the lead-in gives legStart_, at 0 the first waypoint. Without a lead-in a
// loop wraps, while an open route continues straight along its end directions.
glm::vec3 PathFollower::pathPoint(float s) const {
    const WaypointContainer& r = *route;
    const glm::vec3 first = r.position(0);
    if (s < 0.0f) {
        if (leg_ > 0.0f && s >= -leg_ - 1e3f) {
            const glm::vec3 dir = (first - legStart_) / leg_;
            return first + dir * s;
        }
        if (r.loop) return r.pointAt(s);
        return first - r.directionAt(0.0f) * (-s);
    }
    const float len = r.length();
    if (!r.loop && s > len) return r.pointAt(len) + r.directionAt(len) * (s - len);
    return r.pointAt(s);
}

void PathFollower::place() {
    if (!route || route->count() == 0) return;
    Transform& t = transform();
    const glm::vec3 pos = pathPoint(s_) + glm::vec3(0.0f, heightOffset, 0.0f);
    if (orientAlongRoute) {
        // The heading is the chord between two points half a wheelbase ahead and behind, so the
        // object turns gradually through a corner. The minimum of 0.05 keeps the two samples apart
        // when wheelbase is zero. If they still coincide, the old rotation stays.
        const float half = std::max(wheelbase * 0.5f, 0.05f);
        glm::vec3 dir = pathPoint(s_ + half) - pathPoint(s_ - half);
        if (glm::dot(dir, dir) > 1e-10f) t.setPositionAndRotation(pos, math::lookRotation(glm::normalize(dir)));
        else t.setPosition(pos);
    } else {
        t.setPosition(pos);
    }
    placed_ = true;
    placedS_ = s_;
}

void PathFollower::advance(float dt) {
    // Written as !(dt > 0) so that a NaN step is refused too.
    if (!moving_ || !route || !(dt > 0.0f)) return;
    WaypointContainer& r = *route;
    r.refresh();
    if (r.count() == 0) return;
    const float len = r.length();
    s_ += speed * dt;
    // A negative speed can back up no further than the start of the lead-in.
    if (s_ < -leg_) s_ = -leg_;
    if (r.loop) {
        // The overshoot is kept: on a loop of length 14, reaching 15 continues at 1.
        if (len > 0.0f && s_ >= len) s_ = std::fmod(s_, len);
    } else if (s_ >= len) {
        s_ = len;
        moving_ = false;
        finished_ = true;
    }
    // An unchanged distance, for instance at speed zero, leaves the transform alone.
    if (!placed_ || s_ != placedS_) place();
}

int PathFollower::nextWaypoint() const {
    if (!started_ || !route) return -1;
    if (s_ < 0.0f) return 0;
    const WaypointContainer& r = *route;
    // count() also refreshes the distance table that segmentAt() reads below.
    const int n = r.count();
    if (n == 0) return -1;
    int i = r.segmentAt(s_) + 1;
    // On a loop's closing segment i equals n and wraps to waypoint 0; an open route stays at its
    // last waypoint.
    return r.loop ? i % n : std::min(i, n - 1);
}

void PathFollower::start() {
    // The started_ test keeps a follower that setRoute() has already set going from being
    // restarted.
    if (selfStart && route && !started_) startMoving();
}

void PathFollower::onEnable() { Engine::current().system<PathSystem>().add(this); }

void PathFollower::onDisable() {
    if (Engine::exists()) Engine::current().system<PathSystem>().remove(this);
}

// --- system -----------------------------------------------------------------------------

void PathSystem::add(PathFollower* f) {
    const Ref<PathFollower> r(f);
    if (std::find(followers_.begin(), followers_.end(), r) == followers_.end()) followers_.push_back(r);
}

void PathSystem::remove(PathFollower* f) { std::erase(followers_, Ref<PathFollower>(f)); }

void PathSystem::afterUpdate() {
    const float dt = Time::deltaTime();
    if (!(dt > 0.0f)) return;
    // Followers are held as references that can come back null, so one that is gone is skipped.
    // The size is read again on each pass, which keeps the loop valid if the list grows.
    for (std::size_t i = 0; i < followers_.size(); ++i)
        if (PathFollower* f = followers_[i].get()) f->advance(dt);
}

} // namespace eng
