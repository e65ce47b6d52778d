#include "content/levels/vehicle_list.h"

#include "content/levels/json_read.h"
#include "content/levels/level_source.h"
#include "content/vehicles/vehicle_models.h"

#include <set>

namespace content::levels {
namespace {

void readList(LevelProblems& p, const std::string& file, const nlohmann::json& doc, const char* key, bool trains,
              std::set<std::string>& keysSeen, std::vector<game::RosterVehicle>& out) {
    const std::string ptr = std::string("/") + key;
    auto list = doc.find(key);
    if (list == doc.end()) return p.add(file, ptr, "missing");
    if (!expectShape(p, file, *list, ptr, true)) return;
    if (list->empty()) p.add(file, ptr, "expected at least one vehicle");
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        const std::string at = ptr + "/" + std::to_string(i);
        if (!expectShape(p, file, e, at, false)) continue;
        rejectUnknownKeys(p, file, e, at, {"name", "price", "unlockKey", "model"}, "a vehicle");
        game::RosterVehicle v;
        const size_t before = p.lines.size();
        readKey(p, file, e, at, "name", v.name, true);
        readKey(p, file, e, at, "price", v.price, true, {0, 1000000});
        if (readKey(p, file, e, at, "unlockKey", v.unlockKey, true)) {
            if (v.unlockKey.empty()) p.add(file, at + "/unlockKey", "expected a key name");
            else if (!keysSeen.insert(v.unlockKey).second)
                p.add(file, at + "/unlockKey", "\"" + v.unlockKey + "\" unlocks another vehicle too");
        }
        if (readKey(p, file, e, at, "model", v.model, true) &&
            !(trains ? vehicles::hasTrainModel(v.model) : vehicles::hasTruckModel(v.model)))
            p.add(file, at + "/model", std::string("no ") + (trains ? "train" : "truck") + " model \"" + v.model + "\"");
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
    readList(l.problems, file, *doc, "trucks", false, keys, l.trucks);
    readList(l.problems, file, *doc, "trains", true, keys, l.trains);
    return l;
}

VehicleList readVehicles() { return readParsed<VehicleList>(kVehiclesFile, parseVehicles); }

} // namespace content::levels
