/*
 * Turns the catalogue file into level entries, checks them against the vehicle and shape lists,
 * and hands the result to the game as its roster. Parsing records problems and carries on, so one
 * bad field does not cost the other levels. The parsed catalogue is kept in a single cache, filled
 * by the first call to catalogue() or by the loaders registered with the game and the mission
 * shapes, whichever comes first. Both routes run reloadCatalogue(), which also publishes the
 * shapes and the roster, while readRoster() only returns the problems of the cross-checks.
 */
#include "content/levels/level_catalogue.h"

#include "content/levels/json_read.h"
#include "content/levels/level_source.h"
#include "content/levels/shape_file.h"
#include "content/levels/vehicle_list.h"
#include "engine/core/log.h"
#include "game/state/roster.h"

#include <algorithm>
#include <memory>

namespace content::levels {

bool LevelEntry::needs(const char* vehicle) const {
    return std::find(vehicles.begin(), vehicles.end(), vehicle) != vehicles.end();
}

// An index out of range gives the nearest level: with 10 levels, -1 gives the first and 12 the
// last. The empty case has to be handled first, since the upper bound would then be -1, below the
// lower one, which std::clamp does not allow.
const LevelEntry& LevelCatalogue::at(int index) const {
    static const LevelEntry standIn{.title = "LEVEL", .objective = "", .reward = 0, .vehicles = {"truck"},
                                    .shape = "L1", .levelTime = 300.0f, .light = {}, .weather = "clear",
                                    .layout = ""};
    if (levels.empty()) return standIn;
    return levels[size_t(std::clamp(index, 0, int(levels.size()) - 1))];
}

namespace {
// "free": no chain; the level's own activities (goal boxes) end it, for levels being drafted.
constexpr const char* kFreeShape = "free";
const char* const kWeathers[] = {"clear", "rain", "snow", "fog"};

template <size_t N>
bool oneOf(const std::string& v, const char* const (&list)[N]) {
    for (const char* s : list)
        if (v == s) return true;
    return false;
}

// A value that is not an object is reported and leaves the light as it was. Only the three ambient
// colours are required; a missing optional key keeps what `out` already holds.
void readLight(LevelProblems& p, const std::string& file, const nlohmann::json& j, const std::string& ptr,
               LevelLight& out) {
    if (!expectShape(p, file, j, ptr, false)) return;
    rejectUnknownKeys(p, file, j, ptr,
                      {"sky", "equator", "ground", "ambientIntensity", "skyTop", "horizon", "sunIntensity", "sunColor",
                       "sunHeight", "sunYaw", "sunSize", "fog", "fogStart", "fogEnd", "lamps"},
                      "a light");
    readKey(p, file, j, ptr, "sky", out.sky, true);
    readKey(p, file, j, ptr, "equator", out.equator, true);
    readKey(p, file, j, ptr, "ground", out.ground, true);
    readKey(p, file, j, ptr, "ambientIntensity", out.ambientIntensity, false, {0, 4});
    readKey(p, file, j, ptr, "skyTop", out.skyTop, false);
    readKey(p, file, j, ptr, "horizon", out.horizon, false);
    readKey(p, file, j, ptr, "sunIntensity", out.sunIntensity, false, {0, 4});
    readKey(p, file, j, ptr, "sunColor", out.sunColor, false);
    readKey(p, file, j, ptr, "sunHeight", out.sunHeight, false, {-90, 90});
    readKey(p, file, j, ptr, "sunYaw", out.sunYaw, false, {-360, 360});
    readKey(p, file, j, ptr, "sunSize", out.sunSize, false, {0, 0.5f});
    // The fog takes the horizon's colour unless the entry names its own, so this must stay after
    // the horizon is read and before the fog key is.
    out.fog = out.horizon;
    readKey(p, file, j, ptr, "fog", out.fog, false);
    // An absent key also counts as a successful read, so a file that gives only one distance is
    // still checked against the other's default. A fogStart of 300 with a fogEnd of 200 is
    // reported at fogEnd; if either value did not fit, the comparison is skipped.
    const bool start = readKey(p, file, j, ptr, "fogStart", out.fogStart, false, {0, 5000});
    if (readKey(p, file, j, ptr, "fogEnd", out.fogEnd, false, {1, 5000}) && start && out.fogEnd <= out.fogStart)
        p.add(file, ptr + "/fogEnd", "expected more than fogStart (" + std::to_string(int(out.fogStart)) + ")");
    readKey(p, file, j, ptr, "lamps", out.lamps, false);
}
} // namespace

LevelCatalogue parseCatalogue(const std::string& text, const std::string& file) {
    LevelCatalogue c;
    LevelProblems& p = c.problems;
    auto doc = parseJson(text, file, p);
    if (!doc) return c;
    if (!expectShape(p, file, *doc, "", false)) return c;
    rejectUnknownKeys(p, file, *doc, "", {"levels"}, "the catalogue");
    auto levels = doc->find("levels");
    if (levels == doc->end()) {
        p.add(file, "/levels", "missing");
        return c;
    }
    if (!expectShape(p, file, *levels, "/levels", true)) return c;
    if (levels->empty()) p.add(file, "/levels", "expected at least one level");
    for (size_t i = 0; i < levels->size(); ++i) {
        const nlohmann::json& e = (*levels)[i];
        const std::string ptr = "/levels/" + std::to_string(i);
        LevelEntry l;
        // An entry that is not an object has no fields to read and is dropped, unlike an object
        // with bad fields, which is still kept.
        if (!expectShape(p, file, e, ptr, false)) continue;
        rejectUnknownKeys(p, file, e, ptr,
                          {"title", "objective", "reward", "vehicles", "shape", "levelTime", "stars", "light", "weather",
                           "layout"},
                          "a level");
        readKey(p, file, e, ptr, "title", l.title, true);
        readKey(p, file, e, ptr, "objective", l.objective, true);
        readKey(p, file, e, ptr, "reward", l.reward, true, {0, 1000000});
        if (readKey(p, file, e, ptr, "vehicles", l.vehicles, true)) {
            for (size_t v = 0; v < l.vehicles.size(); ++v)
                if (l.vehicles[v] != "truck" && l.vehicles[v] != "train")
                    p.add(file, ptr + "/vehicles/" + std::to_string(v), "expected \"truck\" or \"train\"");
            if (l.vehicles.empty()) p.add(file, ptr + "/vehicles", "expected at least one vehicle");
        }
        // The empty name is reported here, and rosterProblems() passes over it, so it does not
        // draw a second message.
        if (readKey(p, file, e, ptr, "shape", l.shape, true) && l.shape.empty())
            p.add(file, ptr + "/shape", "expected the name of a shape");
        readKey(p, file, e, ptr, "levelTime", l.levelTime, true, {1, 36000});
        // Without its own thresholds a level wins two stars with a quarter of its time left, three with half.
        std::vector<float> stars{l.levelTime / 4, l.levelTime / 2};
        // Without the key the read succeeds and leaves the defaults in place, so they take the
        // same path as values from the file: a levelTime of 300 gives 75 and 150. This relies on
        // levelTime having been read already. A list that is refused leaves the entry's two
        // thresholds untouched.
        if (readKey(p, file, e, ptr, "stars", stars, false)) {
            if (stars.size() != 2 || stars[0] < 0 || stars[0] > stars[1])
                p.add(file, ptr + "/stars", "expected [two, three]: the seconds left that win two and three stars, 0 <= two <= three");
            else {
                l.twoStarsLeft = stars[0];
                l.threeStarsLeft = stars[1];
            }
        }
        if (auto it = e.find("light"); it != e.end()) readLight(p, file, *it, ptr + "/light", l.light);
        else p.add(file, ptr + "/light", "missing");
        if (readKey(p, file, e, ptr, "weather", l.weather, false) && !oneOf(l.weather, kWeathers))
            p.add(file, ptr + "/weather", "expected one of clear, rain, snow, fog");
        readKey(p, file, e, ptr, "layout", l.layout, true);
        // Stored even when some fields were refused; those problems are in the catalogue's list.
        c.levels.push_back(std::move(l));
    }
    return c;
}

LevelCatalogue readCatalogue() { return readParsed<LevelCatalogue>(kCatalogueFile, parseCatalogue); }

namespace {
// A static inside a function is created on first use, so the cache exists even if a caller gets
// here during static initialisation.
std::unique_ptr<LevelCatalogue>& cached() {
    static std::unique_ptr<LevelCatalogue> c;
    return c;
}
} // namespace

namespace {
// Checks what a single file cannot tell: that each named shape exists and that a level needing a
// truck or train has at least one to offer. The result starts with the problems of the vehicle and
// shape files but leaves out the catalogue's own, which reloadCatalogue() logs separately.
LevelProblems rosterProblems(const LevelCatalogue& c, const VehicleList& v, const ShapeList& s) {
    LevelProblems p = v.problems;
    p.append(s.problems);
    std::string names;
    for (const MissionShape& shape : s.shapes) names += shape.name + ", ";
    names += kFreeShape;
    for (size_t i = 0; i < c.levels.size(); ++i) {
        const std::string& shape = c.levels[i].shape;
        const bool known = shape == kFreeShape || std::any_of(s.shapes.begin(), s.shapes.end(),
                                                              [&](const MissionShape& m) { return m.name == shape; });
        if (!shape.empty() && !known) p.add(kCatalogueFile, "/levels/" + std::to_string(i) + "/shape", "expected one of " + names);
    }
    for (size_t i = 0; i < c.levels.size(); ++i)
        for (const char* kind : {"truck", "train"})
            if (c.levels[i].needs(kind) && (std::string(kind) == "truck" ? v.trucks : v.trains).empty())
                p.add(kCatalogueFile, "/levels/" + std::to_string(i) + "/vehicles",
                      std::string("needs a ") + kind + " and " + kVehiclesFile + " has none");
    return p;
}
} // namespace

LevelProblems readRoster() {
    LevelCatalogue c = readCatalogue();
    return rosterProblems(c, readVehicles(), readShapes());
}

void reloadCatalogue() {
    // The new catalogue is read in full before it replaces the old one, which is then destroyed.
    // References obtained earlier from catalogue(), or to its entries, must not be used after
    // this.
    cached() = std::make_unique<LevelCatalogue>(readCatalogue());
    const LevelCatalogue& c = *cached();
    VehicleList v = readVehicles();
    ShapeList s = readShapes();
    for (const auto& line : c.problems.lines) eng::log(line);
    // Has to run before the shapes, trucks and trains are moved out below; afterwards the checks
    // could find those lists empty and report faults that are not there.
    for (const auto& line : rosterProblems(c, v, s).lines) eng::log(line);
    setMissionShapes(std::move(s.shapes));
    game::Roster r;
    // The entries are copied, not moved, because the cached catalogue goes on serving them after
    // the roster has its own.
    for (const LevelEntry& e : c.levels)
        r.levels.push_back({.title = e.title,
                            .objective = e.objective,
                            .reward = e.reward,
                            .vehicles = {e.needs("truck"), e.needs("train")},
                            .shape = e.shape,
                            .twoStarsLeft = e.twoStarsLeft,
                            .threeStarsLeft = e.threeStarsLeft});
    r.trucks = std::move(v.trucks);
    r.trains = std::move(v.trains);
    game::setRoster(std::move(r));
}

namespace {
// The game's views read the roster through here the first time, before anyone asked for it.
[[maybe_unused]] const bool kRosterLoader = (game::setRosterLoader(&reloadCatalogue), setMissionShapeLoader(&reloadCatalogue), true);
} // namespace

// The first call pays for reading the files and also sets the game's roster and mission shapes;
// later calls return the cache until the next reload.
const LevelCatalogue& catalogue() {
    if (!cached()) reloadCatalogue();
    return *cached();
}

} // namespace content::levels
