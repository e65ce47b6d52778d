#include "app/truck_pilot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr float kPi = 3.14159265f;
} // namespace

void TruckPilot::setWay(const std::vector<glm::vec2>& way) {
    way_.assign(way.begin(), way.end());
    constexpr float kEnds = 30.0f; // metres at either end driven on the middle of the way
    float total = 0.0f;
    for (size_t i = 1; i < way.size(); ++i) total += glm::length(way[i] - way[i - 1]);
    float along = 0.0f;
    for (size_t i = 1; i + 1 < way.size(); ++i) {
        along += glm::length(way[i] - way[i - 1]);
        if (along < kEnds || total - along < kEnds) continue;
        glm::vec2 d = way[i + 1] - way[i - 1];
        if (glm::length(d) < 1e-3f) continue; // the way turns back here
        d = glm::normalize(d);
        way_[i] += glm::vec2(d.y, -d.x) * keepRight;
    }
    segment_ = 0;
    along_ = 0.0f;
    stuckFor_ = 0.0f;
    turningBack_ = -1.0f;
}

glm::vec2 TruckPilot::pointAhead(float distance) const {
    if (way_.size() < 2) return way_.empty() ? glm::vec2(0.0f) : way_.back();
    size_t i = segment_;
    float at = along_ + distance;
    while (i + 1 < way_.size()) {
        const float len = glm::length(way_[i + 1] - way_[i]);
        if (at <= len || i + 2 == way_.size()) {
            const float t = len > 1e-4f ? std::min(at / len, 1.0f) : 1.0f;
            return glm::mix(way_[i], way_[i + 1], t);
        }
        at -= len;
        ++i;
    }
    return way_.back();
}

float TruckPilot::allowedSpeed(float speed) const {
    if (way_.size() < 2) return 0.0f;
    // The slowest of: each bend ahead (or the end) at its own speed, reached braking at `decel`.
    float best = cruise;
    float d = glm::length(way_[segment_ + 1] - way_[segment_]) - along_; // to vertex i
    const float horizon = speed * speed / (2.0f * decel) + 40.0f;
    for (size_t i = segment_ + 1; i < way_.size() && d < horizon; ++i) {
        float corner = arriveSpeed;
        if (i + 1 < way_.size()) {
            const glm::vec2 a = way_[i] - way_[i - 1], b = way_[i + 1] - way_[i];
            const float la = glm::length(a), lb = glm::length(b);
            float turn = 0.0f;
            if (la > 1e-3f && lb > 1e-3f) turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
            corner = cruise + (cornerSpeed - cruise) * std::clamp(turn / (kPi * 0.5f), 0.0f, 1.0f);
        }
        best = std::min(best, std::sqrt(corner * corner + 2.0f * decel * std::max(0.0f, d)));
        if (i + 1 < way_.size()) d += glm::length(way_[i + 1] - way_[i]);
    }
    return best;
}

DriveControls TruckPilot::drive(const TruckState& s, float dt) {
    DriveControls c;
    if (way_.size() < 2) {
        c.vertical = s.speed > 0.3f ? -1.0f : 0.0f;
        return c;
    }
    if (reverseFor_ > 0.0f) {
        reverseFor_ -= dt;
        c.vertical = -1.0f;
        c.horizontal = reverseSteer_;
        return c;
    }

    // Where along the way the truck is: the nearest point of this segment or the next few, so a
    // way that doubles back is never skipped ahead of the truck.
    float bestDist = 1e30f;
    size_t bestSeg = segment_;
    float bestAlong = along_;
    for (size_t i = segment_; i + 1 < way_.size() && i < segment_ + 4; ++i) {
        const glm::vec2 a = way_[i], ab = way_[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-8f ? std::clamp(glm::dot(s.position - a, ab) / len2, 0.0f, 1.0f) : 1.0f;
        const float d = glm::length(a + ab * t - s.position);
        if (d < bestDist - 0.01f) {
            bestDist = d;
            bestSeg = i;
            bestAlong = t * std::sqrt(len2);
        }
    }
    segment_ = bestSeg;
    along_ = bestAlong;

    const float v = s.speed;
    const float lookahead = std::clamp(6.0f + 0.9f * std::fabs(v), 8.0f, 24.0f);
    const glm::vec2 target = pointAhead(lookahead);
    const glm::vec2 rel = target - s.position;
    const glm::vec2 right{s.forward.y, -s.forward.x};
    const float lx = glm::dot(rel, right), lz = glm::dot(rel, s.forward);
    const float reach = std::max(glm::length(rel), 1.0f);
    const float alpha = std::atan2(lx, lz);

    // Pure pursuit: the arc through the point ahead, as a share of the lock at this speed.
    const float curvature = 2.0f * std::sin(alpha) / reach;
    const float steerDeg = std::atan(wheelBase * curvature) * 180.0f / kPi;
    const float fade = std::clamp(std::fabs(v) * 3.6f / std::max(1.0f, steerFadeKmh), 0.0f, 1.0f);
    const float lock = maxSteerDeg + (highSpeedSteerDeg - maxSteerDeg) * fade;
    c.horizontal = std::clamp(steerDeg / lock, -1.0f, 1.0f);
    // A point behind: the arc formula fades out there (sin 180° = 0), so turn on full lock.
    if (lz < 0.0f) c.horizontal = lx < 0.0f ? -1.0f : 1.0f;

    // The way on lies behind (and is not just the last few metres): stop, then back round on
    // full lock, the nose swinging towards it, until it lies ahead enough to drive on.
    if (turningBack_ < 0.0f && std::fabs(alpha) > 2.0f && glm::length(way_.back() - s.position) > 6.0f)
        turningBack_ = 0.0f;
    if (turningBack_ >= 0.0f) {
        turningBack_ += dt;
        if (std::fabs(alpha) < 1.1f || turningBack_ > 6.0f) {
            turningBack_ = -1.0f;
        } else {
            c.vertical = v > 0.5f ? -1.0f : -0.7f; // braking first, then backing
            c.horizontal = v > 0.5f ? 0.0f : (alpha > 0.0f ? -1.0f : 1.0f);
            return c;
        }
    }

    float want = allowedSpeed(std::fabs(v));
    if (std::fabs(alpha) > kPi * 0.25f) want = std::min(want, cornerSpeed * 0.7f);
    const float err = want - v;
    if (err > 0.0f) c.vertical = std::clamp(0.3f + err * 0.4f, 0.0f, 1.0f);
    else if (err < -0.8f) c.vertical = std::clamp(err * 0.35f, -1.0f, 0.0f);

    // Throttle on, going nowhere: back off with the wheels the other way, then try again.
    if (c.vertical > 0.2f && std::fabs(v) < 0.3f) stuckFor_ += dt;
    else stuckFor_ = 0.0f;
    if (stuckFor_ > 1.5f) {
        stuckFor_ = 0.0f;
        reverseFor_ = 1.8f;
        ++recoveries_;
        reverseSteer_ = c.horizontal > 0.0f ? -1.0f : 1.0f;
    }
    return c;
}

} // namespace app
