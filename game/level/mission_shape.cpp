/*
 * Keeps one table of mission shapes, filled on the first lookup by the registered loader unless
 * setMissionShapes() has filled it before.
 */
#include "game/level/mission_shape.h"

namespace {
struct Table {
    std::vector<MissionShape> shapes;
    bool loaded = false;
    void (*loader)() = nullptr;
};
Table& table() {
    static Table t;
    return t;
}
} // namespace

const std::vector<MissionShape>& missionShapes() {
    Table& t = table();
    if (!t.loaded && t.loader) {
        t.loaded = true; // a loader that looks shapes up itself must not come back here
        t.loader();
    }
    return t.shapes;
}

// The pointer reaches into the table's vector, so a later setMissionShapes() invalidates it; copy
// the shape to keep it.
const MissionShape* missionShape(std::string_view name) {
    for (const MissionShape& s : missionShapes())
        if (s.name == name) return &s;
    return nullptr;
}

void setMissionShapes(std::vector<MissionShape> shapes) {
    table().shapes = std::move(shapes);
    table().loaded = true;
}

void setMissionShapeLoader(void (*load)()) { table().loader = load; }
