#include "content/places/railside.h"

#include "content/model_kit.h"
#include "content/places/lamps.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

const Color kMast = Color::rgb8(70, 72, 76);
const Color kRed = Color::rgb8(210, 36, 30);
const Color kWhite = Color::rgb8(240, 240, 236);
constexpr float kBoardTop = 0.36f;

// Where segments a-b and c-d cross in x-z, as the fraction along a-b.
std::optional<float> crossing(vec3 a, vec3 b, vec3 c, vec3 d) {
    const float rx = b.x - a.x, rz = b.z - a.z, sx = d.x - c.x, sz = d.z - c.z;
    const float den = rx * sz - rz * sx;
    if (std::fabs(den) < 1e-6f) return std::nullopt;
    const float t = ((c.x - a.x) * sz - (c.z - a.z) * sx) / den, u = ((c.x - a.x) * rz - (c.z - a.z) * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
    return t;
}

vec3 flat(vec3 v) {
    v.y = 0;
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : vec3(0, 0, 1);
}

void signal(model::Shape& s, vec3 at) {
    s.cylY(at + vec3(0, 2.6f, 0), 0.12f, 5.2f, kMast, 6);
    s.box(at + vec3(0, 5.3f, 0), {0.6f, 1.5f, 0.35f}, Color::rgb8(30, 32, 34));
    s.box(at + vec3(0, 5.7f, -0.18f), {0.3f, 0.3f, 0.04f}, Color::rgb8(60, 200, 90)); // green towards the train
    s.box(at + vec3(0, 5.0f, -0.18f), {0.3f, 0.3f, 0.04f}, Color::rgb8(90, 30, 30));
    s.box(at + vec3(0, 0.3f, 0), {0.8f, 0.6f, 0.8f}, Color::rgb8(150, 146, 138));
}

// One arm for every barrier, so they all draw in one go.
std::shared_ptr<eng::Mesh> armMesh() {
    static const auto m = [] {
        model::Shape arm("BarrierArm");
        for (int i = 0; i < 5; ++i) arm.box({0, 0, 0.3f + float(i) * 1.0f}, {0.14f, 0.14f, 1.0f}, i % 2 ? kWhite : kRed);
        return arm.mesh;
    }();
    return m;
}

// A crossing at `p` on a line running along `rail`, the road along `road`.
void levelCrossing(eng::Object* parent, model::Shape& s, vec3 p, vec3 rail, vec3 road) {
    (void)rail;
    // Boards between and beside the rails the width of the road, flush with the rail heads.
    s.boxYaw(p + vec3(0, kBoardTop - 0.05f, 0), {9.6f, 0.1f, 4.4f}, glm::degrees(std::atan2(road.x, road.z)),
             Color::rgb8(96, 84, 70));
    eng::Object* site = eng::createObject("LevelCrossing", parent);
    site->transform.setLocalPosition(p);
    auto* lc = site->addComponent<LevelCrossing>();
    for (float side : {-1.0f, 1.0f}) {
        // Each approach: a post on its right, the arm across its lane, a sign and warning lights.
        const vec3 in = road * side;            // from the crossing out along this approach
        const vec3 right = vec3(-in.z, 0, in.x); // the right of traffic coming towards the crossing
        const vec3 post = in * 6.5f + right * 5.6f;
        s.box(p + post + vec3(0, 0.6f, 0), {0.35f, 1.2f, 0.35f}, kWhite);
        s.cylY(p + post + right * 0.8f + vec3(0, 1.6f, 0), 0.08f, 3.2f, kMast, 6);
        s.box(p + post + right * 0.8f + vec3(0, 3.0f, 0), {0.9f, 0.35f, 0.12f}, Color::rgb8(30, 30, 32));
        for (float k : {-0.25f, 0.25f}) lampAt(site, post + right * 0.8f + vec3(0, 3.0f, 0) + vec3(-in.z, 0, in.x) * k - in * 0.1f, 2.9f, 2.0f);
        eng::Object* pivot = eng::createObject("BarrierPivot", site);
        pivot->transform.setLocalPosition(post + vec3(0, 1.1f, 0));
        pivot->transform.setLocalRotation(eng::math::lookRotation(-right));
        model::meshObject("BarrierArm", armMesh(), pivot);
        lc->arms.emplace_back(pivot);
    }
}

} // namespace

void buildRailside(eng::Object* parent, const Polyline& line, const std::vector<Polyline>& roads, float spacing) {
    if (line.size() < 2) return;
    model::Shape s("Railside");
    float next = spacing * 0.5f, run = 0.0f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const float len = glm::distance(line[i], line[i + 1]);
        const vec3 dir = flat(line[i + 1] - line[i]);
        while (next <= run + len) {
            const vec3 at = line[i] + (line[i + 1] - line[i]) * ((next - run) / std::max(len, 1e-4f));
            signal(s, at + vec3(dir.z, 0, -dir.x) * 3.6f);
            next += spacing;
        }
        run += len;
        for (const Polyline& r : roads)
            for (size_t k = 0; k + 1 < r.size(); ++k)
                if (auto t = crossing(line[i], line[i + 1], r[k], r[k + 1]))
                    levelCrossing(parent, s, line[i] + (line[i + 1] - line[i]) * *t, dir, flat(r[k + 1] - r[k]));
    }
    if (!s.mesh->positions.empty()) model::meshObject("Railside", s.mesh, parent, model::hiddenInFog());
}

void LevelCrossing::update() {
    if (!engine_ && --lookAgain_ <= 0 && object()->scene()) {
        engine_ = eng::ObjRef(object()->scene()->findWithTag("TrainEngine")); // none while the trains are off
        lookAgain_ = 60;
    }
    const eng::Object* e = engine_.get();
    const bool near = e && e->activeInHierarchy() &&
                      glm::distance(e->transform.position(), transform().position()) < reach;
    const float target = near ? 1.0f : 0.0f, step = eng::Time::deltaTime() * 0.6f;
    if (lowered == target && placed_) return;
    placed_ = true;
    lowered = lowered < target ? std::min(target, lowered + step) : std::max(target, lowered - step);
    for (auto& a : arms)
        if (eng::Object* pivot = a.get()) {
            glm::vec3 e2 = pivot->transform.localEulerAngles();
            e2.x = -80.0f * (1.0f - lowered);
            pivot->transform.setLocalEulerAngles(e2);
        }
}

} // namespace content::places
