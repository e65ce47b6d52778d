/*
 * Reads the trucks and trains from the vehicles JSON into roster entries, reporting problems by
 * JSON path. parseVehicles runs readList once for each list, with one set of unlock keys shared
 * between the two runs. readList handles both sorts of vehicle and calls readTuning for trains
 * only, which in turn uses readRange for its volume and pitch pairs. An entry whose fields caused
 * a problem is left out, while the entries after it are still read.
 */
#include "content/levels/vehicle_list.h"

#include "content/levels/json_read.h"
#include "content/levels/level_source.h"
#include "content/vehicles/vehicle_models.h"

#include <set>

namespace content::levels {
namespace {

void readRange(LevelProblems& p, const std::string& file, const nlohmann::json& obj, const std::string& at,
               const char* key, RangedFloat& out) {
    std::vector<float> r;
    if (!readKey(p, file, obj, at, key, r, true)) return;
    // Written as a negated "is valid" test, so a value that fails to compare is refused too. [0.8,
    // 1.2] and [1, 1] pass; [1.2, 0.8], [0, 1] and a list of three do not. On refusal `out` keeps
    // the value it had.
    if (r.size() != 2 || !(r[0] > 0.0f && r[0] <= r[1] && r[1] <= 4.0f))
        return p.add(file, at + "/" + key, "expected [least, most], above 0 and at most 4");
    out = {r[0], r[1]};
}

void readTuning(LevelProblems& p, const std::string& file, const nlohmann::json& e, const std::string& ptr,
                game::TrainTuning& t) {
    auto it = e.find("tuning");
    const std::string at = ptr + "/tuning";
    if (it == e.end()) return p.add(file, at, "missing");
    if (!expectShape(p, file, *it, at, false)) return;
    rejectUnknownKeys(p, file, *it, at, {"maxSpeed", "acceleration", "brakeAccel", "wagons", "volume", "pitch"},
                      "a train's tuning");
    readKey(p, file, *it, at, "maxSpeed", t.maxSpeed, true, {1, 100});
    readKey(p, file, *it, at, "acceleration", t.acceleration, true, {0.01, 20});
    readKey(p, file, *it, at, "brakeAccel", t.brakeAccel, true, {0.01, 20});
    readKey(p, file, *it, at, "wagons", t.wagons, true, {0, 8});
    readRange(p, file, *it, at, "volume", t.volume);
    readRange(p, file, *it, at, "pitch", t.pitch);
}

void readList(LevelProblems& p, const std::string& file, const nlohmann::json& doc, const char* key, bool trains,
              std::set<std::string>& keysSeen, std::vector<game::RosterVehicle>& out) {
    const std::string ptr = std::string("/") + key;
    auto list = doc.find(key);
    if (list == doc.end()) return p.add(file, ptr, "missing");
    if (!expectShape(p, file, *list, ptr, true)) return;
    // An empty list is reported, but it needs no early return because the loop below then has
    // nothing to do.
    if (list->empty()) p.add(file, ptr, "expected at least one vehicle");
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        const std::string at = ptr + "/" + std::to_string(i);
        if (!expectShape(p, file, e, at, false)) continue;
        if (trains)
            rejectUnknownKeys(p, file, e, at, {"name", "price", "unlockKey", "model", "title", "tag", "stats", "tuning"},
                              "a train");
        else
            rejectUnknownKeys(p, file, e, at, {"name", "price", "unlockKey", "model", "title", "tag", "stats"}, "a truck");
        game::RosterVehicle v;
        // Problems added from here on keep the vehicle out of the list; the count is compared
        // again at the end of the loop.
        const size_t before = p.lines.size();
        readKey(p, file, e, at, "name", v.name, true);
        readKey(p, file, e, at, "price", v.price, true, {0, 1000000});
        // A key may unlock one vehicle only, across trucks and trains together. It stays claimed
        // even if the vehicle that brought it is dropped for another reason.
        if (readKey(p, file, e, at, "unlockKey", v.unlockKey, true)) {
            if (v.unlockKey.empty()) p.add(file, at + "/unlockKey", "expected a key name");
            else if (!keysSeen.insert(v.unlockKey).second)
                p.add(file, at + "/unlockKey", "\"" + v.unlockKey + "\" unlocks another vehicle too");
        }
        // Trucks and trains have separate model registries, so a truck that names a train's model
        // is reported unless a truck model has that name too.
        if (readKey(p, file, e, at, "model", v.model, true) &&
            !(trains ? vehicles::hasTrainModel(v.model) : vehicles::hasTruckModel(v.model)))
            p.add(file, at + "/model", std::string("no ") + (trains ? "train" : "truck") + " model \"" + v.model + "\"");
        readKey(p, file, e, at, "title", v.title, true);
        readKey(p, file, e, at, "tag", v.tag, true);
        std::vector<float> stats;
        if (readKey(p, file, e, at, "stats", stats, true)) {
            if (stats.size() != v.stats.size()) p.add(file, at + "/stats", "expected durability, armour, speed and handling");
            // Bounded by both sizes, so a list that is too long cannot write past v.stats, and one
            // that is too short leaves the remaining stats at their defaults. Either way the wrong
            // length has been reported and the vehicle is dropped.
            for (size_t s = 0; s < stats.size() && s < v.stats.size(); ++s) {
                if (!(stats[s] >= 0.0f && stats[s] <= 100.0f))
                    p.add(file, at + "/stats/" + std::to_string(s), "expected a number in 0..100");
                v.stats[s] = stats[s];
            }
        }
        if (trains) readTuning(p, file, e, at, v.tuning);
        if (p.lines.size() == before) out.push_back(std::move(v));
    }
}

} // namespace

VehicleList parseVehicles(const std::string& text, const std::string& file) {
    VehicleList l;
    auto doc = parseJson(text, file, l.problems);
    if (!doc || !expectShape(l.problems, file, *doc, "", false)) return l;
    rejectUnknownKeys(l.problems, file, *doc, "", {"trucks", "trains"}, "the vehicles file");
    std::set<std::string> keys;
    // Trucks go first, so a key used in both lists is reported against the train. Both calls run
    // whatever the first one finds, which gathers the problems of both lists in one pass.
    readList(l.problems, file, *doc, "trucks", false, keys, l.trucks);
    readList(l.problems, file, *doc, "trains", true, keys, l.trains);
    return l;
}

VehicleList readVehicles() { return readParsed<VehicleList>(kVehiclesFile, parseVehicles); }

} // namespace content::levels
