#include "content/places/station.h"

#include "content/model_kit.h"
#include "content/places/lamps.h"
#include "content/places/name_board.h"
#include "content/places/road.h"
#include "engine/core/object.h"

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

const Color kPlatform = Color::rgb8(186, 180, 168);
const Color kEdge = Color::rgb8(240, 200, 40);
const Color kPost = Color::rgb8(60, 90, 70);
const Color kRoof = Color::rgb8(150, 40, 36);
const Color kWall = Color::rgb8(222, 204, 168);
const Color kTrim = Color::rgb8(120, 70, 50);
const Color kGlass = Color::rgb8(60, 90, 120);
const Color kAsphalt = Color::rgb8(84, 86, 92);

const Color kSnow = Color::rgb8(236, 240, 246);

void building(model::Shape& s, vec3 c, Color roof) {
    s.box(c + vec3(0, 4.0f, 0), {12.0f, 8.0f, 28.0f}, kWall);
    s.box(c + vec3(0, 0.4f, 0), {12.4f, 0.8f, 28.4f}, kTrim);
    s.prism(c + vec3(0, 8.0f, 0), {13.0f, 3.5f, 29.0f}, roof);
    s.box(c + vec3(0, 11.0f, 0), {3.0f, 4.0f, 3.0f}, kWall); // clock tower
    s.prism(c + vec3(0, 13.0f, 0), {3.6f, 2.0f, 3.6f}, roof);
    for (float side : {-1.0f, 1.0f}) {
        s.cylX(c + vec3(side * 1.52f, 11.6f, 0), 0.9f, 0.05f, Color::rgb8(246, 246, 240), 16);
        for (int i = 0; i < 6; ++i) {
            const float z = -11.0f + float(i) * 4.4f;
            s.box(c + vec3(side * 6.02f, 5.6f, z), {0.05f, 1.8f, 1.6f}, kGlass);
            if (i != 2 && i != 3) s.box(c + vec3(side * 6.02f, 2.2f, z), {0.05f, 2.0f, 1.6f}, kGlass);
        }
        s.box(c + vec3(side * 6.05f, 1.6f, 0), {0.05f, 3.2f, 3.6f}, kTrim); // doors
    }
    s.box(c + vec3(-6.3f, 7.0f, 0), {0.1f, 1.0f, 10.0f}, Color::rgb8(30, 60, 140)); // name board
}

} // namespace

eng::Object* buildStation(eng::Object* parent, const std::string& name, bool snowOnRoofs) {
    eng::Object* root = eng::createObject("Station", parent);
    const Color roof = snowOnRoofs ? kSnow : kRoof;
    model::Shape s("Station");
    const float L = kPlatformHalfLength;
    // Platform beside the main line, its edge clear of the widest train.
    s.box({5.0f, 0.5f, 0}, {6.0f, 1.0f, L * 2.0f}, kPlatform);
    s.box({2.2f, 1.01f, 0}, {0.4f, 0.02f, L * 2.0f}, kEdge);
    model::solidBox(root, {5.0f, 0.5f, 0}, {6.0f, 1.0f, L * 2.0f});
    // Canopy: posts down the middle of the platform, a shallow roof over the edge.
    for (float z = -30.0f; z <= 30.0f; z += 7.5f) {
        s.box({5.5f, 3.5f, z}, {0.3f, 5.0f, 0.3f}, kPost);
        model::solidBox(root, {5.5f, 3.5f, z}, {0.3f, 5.0f, 0.3f});
    }
    s.box({5.0f, 6.1f, 0}, {7.0f, 0.3f, 64.0f}, roof);
    s.box({1.6f, 5.9f, 0}, {0.2f, 0.6f, 64.0f}, kPost);
    // Lamps and benches along the open ends.
    for (float z : {-48.0f, -40.0f, 40.0f, 48.0f}) {
        s.box({6.8f, 3.0f, z}, {0.15f, 4.0f, 0.15f}, kPost);
        s.box({6.3f, 5.0f, z}, {1.0f, 0.2f, 0.4f}, Color::rgb8(250, 236, 180));
        lampAt(root, {6.3f, 4.9f, z}, 3.9f, 5.5f);
    }
    // Lights under the canopy, over the platform's edge.
    for (float z = -26.25f; z <= 27.0f; z += 15.0f) lampAt(root, {3.2f, 5.85f, z}, 4.85f, 5.5f);
    for (float z : {-20.0f, -5.0f, 10.0f, 25.0f}) s.box({6.5f, 1.45f, z}, {0.6f, 0.5f, 2.4f}, kTrim);
    // Station sign on two posts.
    s.box({6.0f, 4.2f, -36.0f}, {0.1f, 1.0f, 5.0f}, Color::rgb8(30, 60, 140));
    s.box({6.0f, 4.2f, -36.0f}, {0.12f, 0.6f, 4.4f}, Color::rgb8(240, 240, 240));
    building(s, {14.0f, 0, 0}, roof);
    if (!name.empty()) {
        // The name faces the line on the building and the platform's sign, and hangs from both
        // ends of the canopy for a train coming in or pulling out.
        const NameBoards boards(name);
        boards.place(root, {14.0f - 6.36f, 7.0f, 0}, 90.0f);
        boards.place(root, {5.93f, 4.2f, -36.0f}, 90.0f);
        for (float end : {-1.0f, 1.0f}) {
            s.box({4.2f, 5.55f, end * 32.1f}, {4.6f, 1.1f, 0.08f}, Color::rgb8(30, 60, 140));
            boards.place(root, {4.2f, 5.55f, end * 32.16f}, end < 0 ? 0.0f : 180.0f);
        }
    }
    model::solidBox(root, {14.0f, 4.0f, 0}, {12.0f, 8.0f, 28.0f});
    // Forecourt for trucks behind the building.
    s.box({32.0f, 0.02f, 0}, {20.0f, 0.03f, 60.0f}, kAsphalt);
    for (float z = -24.0f; z <= 24.0f; z += 6.0f) s.box({38.0f, 0.04f, z}, {7.0f, 0.02f, 0.15f}, Color::rgb8(230, 230, 230));
    // Buffer stops at the end of each siding.
    for (float x : {-5.5f, -11.0f}) {
        s.box({x, 0.9f, 46.0f}, {2.6f, 0.8f, 0.6f}, Color::rgb8(200, 40, 36));
        s.box({x, 0.6f, 46.6f}, {1.8f, 1.2f, 1.0f}, Color::rgb8(60, 60, 64));
        model::solidBox(root, {x, 0.8f, 46.3f}, {2.6f, 1.6f, 1.4f});
    }
    model::meshObject("StationMesh", s.mesh, root);
    buildRails(root, {{-5.5f, 0, -60.0f}, {-5.5f, 0, 46.0f}});
    buildRails(root, {{-11.0f, 0, -40.0f}, {-11.0f, 0, 46.0f}});
    return root;
}

} // namespace content::places
