#include "content/places/fence.h"

#include "content/model_kit.h"
#include "engine/core/object.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

constexpr float kHeight = 2.4f;

// One straight run from a to b: posts every 4 units, a wire panel and a top rail.
void run(model::Shape& s, eng::Object* root, vec3 a, vec3 b, Color post) {
    const vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 0.5f) return;
    const vec3 dir = d / len;
    const int n = std::max(1, int(std::round(len / 4.0f)));
    for (int i = 0; i <= n; ++i) s.box(a + d * (float(i) / float(n)) + vec3(0, kHeight * 0.5f, 0), {0.14f, kHeight, 0.14f}, post);
    const vec3 mid = (a + b) * 0.5f;
    const vec3 size = std::fabs(dir.x) > 0.5f ? vec3(len, 0, 0.04f) : vec3(0.04f, 0, len);
    // Wires between the posts, so the fence reads as a fence and the yard shows through.
    for (float y : {0.5f, 1.1f, 1.7f}) s.box(mid + vec3(0, y, 0), size + vec3(0, 0.05f, 0), Color::rgb8(170, 176, 180));
    s.box(mid + vec3(0, kHeight, 0), size + vec3(0.06f, 0.08f, 0.06f), post);
    model::solidBox(root, mid + vec3(0, kHeight * 0.5f, 0), size + vec3(0.2f, kHeight, 0.2f));
}

} // namespace

eng::Object* buildFence(eng::Object* parent, vec3 lo, vec3 hi, float gate, Color post) {
    eng::Object* root = eng::createObject("Fence", parent);
    model::Shape s("Fence");
    const float y = lo.y, cx = (lo.x + hi.x) * 0.5f;
    run(s, root, {lo.x, y, lo.z}, {hi.x, y, lo.z}, post);
    run(s, root, {lo.x, y, lo.z}, {lo.x, y, hi.z}, post);
    run(s, root, {hi.x, y, lo.z}, {hi.x, y, hi.z}, post);
    run(s, root, {lo.x, y, hi.z}, {cx - gate * 0.5f, y, hi.z}, post);
    run(s, root, {cx + gate * 0.5f, y, hi.z}, {hi.x, y, hi.z}, post);
    for (float x : {cx - gate * 0.5f, cx + gate * 0.5f}) s.box({x, y + 1.6f, hi.z}, {0.4f, 3.2f, 0.4f}, post);
    // Wire-thin: in full fog, at the game's fog distances, under a pixel across.
    model::meshObject("FenceMesh", s.mesh, root, model::hiddenInFog());
    return root;
}

} // namespace content::places
