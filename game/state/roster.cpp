/*
 * Holds the process's single roster and fills it on demand. The first roster() call runs the
 * registered loader unless setRoster has already supplied the data.
 */
#include "game/state/roster.h"

namespace game {
namespace {
Roster& current() {
    static Roster r;
    return r;
}
bool& loaded() {
    static bool l = false;
    return l;
}
void (*&loader())() {
    static void (*l)() = nullptr;
    return l;
}
} // namespace

const Roster& roster() {
    // With no loader registered this returns the empty roster and leaves the flag unset, so a
    // later call can still load.
    if (!loaded() && loader()) {
        loaded() = true; // a loader that reads the roster itself must not come back here
        loader()();
    }
    return current();
}

void setRoster(Roster r) {
    // Columns are rebuilt from the lists, so entry i in each matches item i of its list.
    r.objectiveTexts.clear();
    r.rewards.clear();
    r.levelVehicles.clear();
    for (const RosterLevel& l : r.levels) {
        r.objectiveTexts.push_back(l.objective);
        r.rewards.push_back(l.reward);
        r.levelVehicles.push_back(l.vehicles);
    }
    auto columns = [](const std::vector<RosterVehicle>& list, std::vector<std::string>& keys, std::vector<int>& prices) {
        keys.clear();
        prices.clear();
        for (const RosterVehicle& v : list) {
            keys.push_back(v.unlockKey);
            prices.push_back(v.price);
        }
    };
    columns(r.trucks, r.truckKeys, r.truckPrices);
    columns(r.trains, r.trainKeys, r.trainPrices);
    // Assigned into the same object: references from roster() stay valid, but those to its old
    // elements do not.
    current() = std::move(r);
    loaded() = true;
}

void setRosterLoader(void (*load)()) { loader() = load; }

} // namespace game
