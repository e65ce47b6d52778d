// The places of the levels as pieces: landscape, roads, refinery, stations, the city, army
// camps, fuel stations and the parked trains.
#include "content/levels/registrations.h"
#include "content/places/army_camp.h"
#include "content/places/city.h"
#include "content/places/dummy_train.h"
#include "content/places/landscape.h"
#include "content/places/refinery.h"
#include "content/places/road.h"
#include "content/places/road_network.h"
#include "content/places/station.h"
#include "content/places/street_car.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/core/object.h"
#include "engine/render/static_batch.h"

#include <cmath>

namespace content::levels {

namespace {

using places::Polyline;

/// The level's road graph, on its environment.
places::RoadNetwork& network(LevelBuild& b) {
    // The first road or city of a level creates the graph; later ones add to the same one.
    auto* n = b.env->getComponent<places::RoadNetwork>();
    return n ? *n : *b.env->addComponent<places::RoadNetwork>();
}

/// Reads "points", a list of [x, z] or [x, y, z] in the piece's own space, into world space.
bool readPoints(LevelBuild& b, const Placement& p, const char* key, Polyline& out, size_t atLeast) {
    // Marks the key as taken; without this the loader would report it as an unknown setting after
    // a successful build.
    p.read.insert(key);
    const std::string ptr = p.pointer + "/" + key;
    // Without an entry the iterator is only a placeholder; the test below looks at p.entry first,
    // so it is not compared.
    auto it = p.entry ? p.entry->find(key) : nlohmann::json::const_iterator{};
    if (!p.entry || it == p.entry->end()) {
        b.fail(ptr, "missing");
        return false;
    }
    if (!it->is_array() || it->size() < atLeast) {
        b.fail(ptr, "expected a list of at least " + std::to_string(atLeast) + " points");
        return false;
    }
    // Only the yaw turns the points; a tilt given in "rotation" does not reach them. With a yaw of
    // 90 degrees c is 0 and s is 1, so the point [0, 10] becomes an offset of 10 along +x.
    const float yaw = glm::radians(p.rotation.y), c = std::cos(yaw), s = std::sin(yaw);
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& v = (*it)[i];
        const bool ok = v.is_array() && (v.size() == 2 || v.size() == 3) &&
                        std::all_of(v.begin(), v.end(), [](const nlohmann::json& n) {
                            // The bound is strict: 99999 passes and 100000 is refused.
                            return n.is_number() && std::isfinite(n.get<double>()) && std::fabs(n.get<double>()) < 1e5;
                        });
        if (!ok) {
            b.fail(ptr + "/" + std::to_string(i), "expected [x, z] or [x, y, z]");
            return false;
        }
        // z is the last number in both forms: [3, 7] gives x 3, y 0, z 7, and [3, 1, 7] gives x 3,
        // y 1, z 7.
        const float x = v[0].get<float>(), y = v.size() == 3 ? v[1].get<float>() : 0.0f, z = v[v.size() - 1].get<float>();
        // Turned by the piece's yaw (left-handed: +yaw turns +z towards +x), then moved.
        out.push_back(p.position + glm::vec3(x * c + z * s, y, -x * s + z * c));
    }
    return true;
}

// Sets the pose on a finished piece. A footprint of 0 means that no Footprint component is added.
eng::Object* placed(eng::Object* o, const Placement& p, float footprint) {
    o->transform.setLocalPosition(p.position);
    o->transform.setLocalEulerAngles(p.rotation);
    if (footprint > 0) o->addComponent<places::Footprint>()->radius = footprint;
    return o;
}

eng::Object* landscape(LevelBuild& b, eng::Object* parent, const Placement& p) {
    // Settings missing from the file keep the defaults of TerrainShape. The reads are chained with
    // &&, so the first bad setting ends them.
    places::TerrainShape s;
    bool ok = readSetting(b, p, "halfSize", s.halfSize) && readSetting(b, p, "hillHeight", s.hillHeight) &&
              readSetting(b, p, "rise", s.rise) && readSetting(b, p, "grass", s.grass) && readSetting(b, p, "hill", s.hill) &&
              readSetting(b, p, "rock", s.rock) && readSetting(b, p, "snow", s.snowCaps) &&
              readSetting(b, p, "trees", s.trees) && readSetting(b, p, "seed", s.seed) &&
              readSetting(b, p, "cell", s.cell);
    if (!ok) return nullptr;
    // halfSize / cell counts the cells from the centre to an edge: 1000 with a cell of 2.5 gives
    // 400 and passes, with a cell of 2 it gives 500 and is refused. The cell is tested before the
    // division, so a zero is caught there.
    if (s.halfSize < 50 || s.halfSize > 3000 || s.trees < 0 || s.trees > 5000 || s.cell < 2 || s.halfSize / s.cell > 400) {
        b.fail(p.pointer, "a landscape spans 50 to 3000 units each way in at most 400 cells, with at most 5000 trees");
        return nullptr;
    }
    // The budget is charged for the full square: a halfSize of 1000 spends 2000 * 2000 = 4,000,000
    // square units.
    const double side = 2.0 * double(s.halfSize);
    if (!b.spend(p.pointer, b.budget.landscapeArea, side * side, LevelBudget::kLandscapeArea,
                 "square units of landscape") ||
        !b.spend(p.pointer + "/trees", b.budget.trees, s.trees, LevelBudget::kTrees, "trees"))
        return nullptr;
    eng::Object* o = eng::createObject("Landscape", parent);
    o->transform.setLocalPosition(p.position);
    // No ground is made here; the shape is left with the component. The terrain section is built
    // before the pieces, so roads listed among the pieces are not in the road graph yet at this
    // point. The component is therefore given the environment that carries the graph, not a copy
    // of the roads.
    auto* l = o->addComponent<places::Landscape>();
    l->shape = s;
    l->level = eng::ObjRef(b.env);
    return o;
}

eng::Object* road(LevelBuild& b, eng::Object* parent, const Placement& p) {
    Polyline pts;
    float width = 9.0f, corner = 16.0f;
    if (!readPoints(b, p, "points", pts, 2) || !readSetting(b, p, "width", width) || !readSetting(b, p, "corner", corner))
        return nullptr;
    if (width < 3 || width > 40 || corner < 0) {
        b.fail(p.pointer + "/width", "a road is 3 to 40 units wide, with corners of a positive radius");
        return nullptr;
    }
    // The length is measured on the rounded line, since that is what gets built.
    const Polyline line = places::roundCorners(pts, std::min(corner, 200.0f));
    // What a file may ask the road builder to lay is bounded, like a straight road's length.
    float length = 0;
    // Written as i + 1 < size so that an empty line does not wrap the unsigned subtraction.
    for (size_t i = 0; i + 1 < line.size(); ++i) length += glm::distance(line[i], line[i + 1]);
    // The number of points is bounded as well as the length, because many points lying close
    // together add up to little length.
    if (!std::isfinite(length) || length > places::kMaxRoadLength || line.size() > size_t(places::kMaxRoadLength)) {
        b.fail(p.pointer + "/points", "a road is at most " + std::to_string(int(places::kMaxRoadLength)) + " units long");
        return nullptr;
    }
    // The limit above is for one road; this budget is shared by all roads and city streets of the
    // level.
    if (!b.spend(p.pointer + "/points", b.budget.roadLength, length, LevelBudget::kRoadLength, "units of road"))
        return nullptr;
    // Entered only after the last check, so a refused road leaves no trace in the graph.
    network(b).roads.push_back(line);
    return places::buildRoad(parent, line, width);
}

// Works like a road, but with a fixed corner radius of 60. It is neither charged to the road
// budget nor entered in the road graph.
eng::Object* river(LevelBuild& b, eng::Object* parent, const Placement& p) {
    Polyline pts;
    float width = 24.0f;
    if (!readPoints(b, p, "points", pts, 2) || !readSetting(b, p, "width", width)) return nullptr;
    if (width < 4 || width > 120) {
        b.fail(p.pointer + "/width", "a river is 4 to 120 units wide");
        return nullptr;
    }
    const Polyline line = places::roundCorners(pts, 60.0f, 6.0f);
    if (places::length(line) > places::kMaxRoadLength) {
        b.fail(p.pointer + "/points", "a river is at most " + std::to_string(int(places::kMaxRoadLength)) + " units long");
        return nullptr;
    }
    return places::buildRiver(parent, line, width);
}

eng::Object* bridge(LevelBuild& b, eng::Object* parent, const Placement& p) {
    float length = 40.0f, width = 8.0f;
    if (!readSetting(b, p, "length", length) || !readSetting(b, p, "width", width)) return nullptr;
    if (length < 4 || length > 300 || width < 3 || width > 40) {
        b.fail(p.pointer, "a bridge is 4 to 300 units long and 3 to 40 wide");
        return nullptr;
    }
    return placed(places::buildBridge(parent, length, width), p, 0.0f);
}

eng::Object* cityGrid(LevelBuild& b, eng::Object* parent, const Placement& p) {
    int columns = 3, rows = 3, seed = 1;
    float street = 12.0f;
    if (!readSetting(b, p, "columns", columns) || !readSetting(b, p, "rows", rows) || !readSetting(b, p, "seed", seed) ||
        !readSetting(b, p, "street", street))
        return nullptr;
    // The limit is on the product: 8 by 8 is 64 and passes, 13 by 5 is 65 and is refused.
    if (columns < 1 || rows < 1 || columns * rows > 64 || street < 8 || street > 30) {
        b.fail(p.pointer, "a city has 1 to 64 blocks and streets 8 to 30 units wide");
        return nullptr;
    }
    // The distance from one block's centre to the next, one street included.
    const float pitch = places::kCityBlockSize + street;
    const float w = pitch * float(columns), d = pitch * float(rows);
    // There is one street more than blocks in each direction. A 3 by 3 city has 4 + 4 streets of 3
    // pitches each, 24 pitches of road in all.
    if (!b.spend(p.pointer, b.budget.roadLength, double(columns + 1) * d + double(rows + 1) * w,
                 LevelBudget::kRoadLength, "units of road"))
        return nullptr;
    eng::Object* o = placed(eng::createObject("City", parent), p, 0.0f);
    // Half the longer side counted in blocks, without the streets, plus a margin of 40 units.
    o->addComponent<places::Footprint>()->radius = 0.5f * places::kCityBlockSize * float(std::max(columns, rows)) + 40.0f;
    // Each block of a city gets its own seed: with seed 1 and 3 columns, row 1, column 2 gets 31 +
    // 3 + 2 = 36. The blocks are centred on the piece, so 3 columns stand at -1, 0 and 1 pitch.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            places::buildCityBlock(o, seed * 31 + r * columns + c)
                ->transform.setLocalPosition({-w * 0.5f + pitch * (float(c) + 0.5f), 0, -d * 0.5f + pitch * (float(r) + 0.5f)});
    // Run after the loop, when every block stands in its final place within the city.
    eng::combineStatic({o}, places::kCombinedRegion);
    // Streets between and round the blocks, in the level's space for the road graph.
    const float yaw = glm::radians(p.rotation.y), cy = std::cos(yaw), sy = std::sin(yaw);
    // The same turn and move as in readPoints, kept level at the height of the piece.
    auto world = [&](float x, float z) { return p.position + glm::vec3(x * cy + z * sy, 0, -x * sy + z * cy); };
    // Hung from the parent and not from the city object: the lines already contain the piece's
    // pose, and under the city it would be applied a second time.
    eng::Object* streets = eng::createObject("Streets", parent);
    for (int c = 0; c <= columns; ++c) {
        const float x = -w * 0.5f + pitch * float(c);
        const Polyline line = {world(x, -d * 0.5f), world(x, d * 0.5f)};
        network(b).roads.push_back(line);
        // Two units narrower than the gap between the blocks, so a street of 12 carries a road of
        // 10 with one unit free on either side.
        places::buildRoad(streets, line, street - 2.0f);
    }
    for (int r = 0; r <= rows; ++r) {
        const float z = -d * 0.5f + pitch * float(r);
        const Polyline line = {world(-w * 0.5f, z), world(w * 0.5f, z)};
        network(b).roads.push_back(line);
        places::buildRoad(streets, line, street - 2.0f);
    }
    // A few cars drive round the streets about the city.
    const Polyline ring = {world(-w * 0.5f, -d * 0.5f), world(w * 0.5f, -d * 0.5f), world(w * 0.5f, d * 0.5f),
                           world(-w * 0.5f, d * 0.5f)};
    // The ring does not repeat its first corner, so the closing side is added by hand. Round a 3
    // by 3 city that makes 12 pitches, and the three cars start at 0, 4 and 8.
    const float round = places::length(ring) + glm::distance(ring.back(), ring.front());
    for (int i = 0; i < 3; ++i)
        places::buildStreetCar(streets, ring, round * float(i) / 3.0f, places::kCarPaints[size_t(seed + i) % places::kCarPaints.size()]);
    return o;
}

eng::Object* parkedTrain(LevelBuild& b, eng::Object* parent, const Placement& p) {
    int train = 0, wagons = 3;
    if (!readSetting(b, p, "train", train) || !readSetting(b, p, "wagons", wagons)) return nullptr;
    // The index has to name a train of the current roster: with three trains, 0 to 2 are accepted.
    // No wagons at all is allowed.
    if (train < 0 || train >= game::trainCount() || wagons < 0 || wagons > 8) {
        b.fail(p.pointer + "/train",
               "expected a train from 0 to " + std::to_string(game::trainCount() - 1) + " with up to 8 wagons");
        return nullptr;
    }
    return placed(places::buildParkedTrain(parent, train, wagons), p, 0.0f);
}

eng::Object* cityBlock(LevelBuild& b, eng::Object* parent, const Placement& p) {
    int seed = 1;
    if (!readSetting(b, p, "seed", seed)) return nullptr;
    // A circle of 0.75 of the side takes in the corners of a square block, which lie about 0.71 of
    // the side from its centre.
    return placed(places::buildCityBlock(parent, seed), p, places::kCityBlockSize * 0.75f);
}

} // namespace

// The names given here are the ones a layout writes under "piece"; renaming one breaks the files
// that use it.
void registerPlacePieces(PieceRegistry& r) {
    r.add("landscape", landscape);
    r.add("road_path", road);
    r.add("city", cityGrid);
    r.add("city_block", cityBlock);
    r.add("parked_train", parkedTrain);
    // Takes no settings, so any key beyond the name and pose is reported by the loader as unknown.
    r.add("refinery", [](LevelBuild&, eng::Object* parent, const Placement& p) {
        return placed(places::buildRefinery(parent), p, 70.0f);
    });
    // Snow follows the weather of the catalogue entry and is not a setting of the piece, so the
    // buildings match the rest of the level.
    r.add("station", [](LevelBuild& b, eng::Object* parent, const Placement& p) -> eng::Object* {
        std::string label;
        if (!readSetting(b, p, "label", label)) return nullptr;
        return placed(places::buildStation(parent, label, b.entry.weather == "snow"), p, 60.0f);
    });
    r.add("river", river);
    r.add("bridge", bridge);
    r.add("fuel_station", [](LevelBuild&, eng::Object* parent, const Placement& p) {
        return placed(places::buildFuelStation(parent), p, 22.0f);
    });
    r.add("army_camp", [](LevelBuild& b, eng::Object* parent, const Placement& p) {
        return placed(places::buildArmyCamp(parent, b.entry.weather == "snow"), p, 55.0f);
    });
}

} // namespace content::levels
