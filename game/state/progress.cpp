#include "game/state/progress.h"

#include "game/state/roster.h"

#include <algorithm>

namespace game {

std::string saved::composeKey(const char* prefix, std::string_view name) { return std::string(prefix).append(name); }

namespace {
template <class T>
SavedValue row(const char* name, const saved::Key<T>& k) {
    return {name, k.key, false, eng::Settings::Value(std::in_place_type<T>, k.def)};
}
template <class T>
SavedValue row(const char* name, const saved::KeyEach<T>& k) {
    return {name, k.prefix, true, eng::Settings::Value(std::in_place_type<T>, k.def)};
}
} // namespace

const std::vector<SavedValue>& savedValues() {
    static const std::vector<SavedValue> rows = {
#define TANKLINE_SAVED_ROW(kind, name, text, def) row(#name, saved::name),
        TANKLINE_SAVED_VALUES(TANKLINE_SAVED_ROW)
#undef TANKLINE_SAVED_ROW
    };
    return rows;
}

int Progress::addCoins(int coins) {
    const int money = get(saved::money) + coins;
    set(saved::money, money);
    return money;
}

void Progress::openLevelAfter(int level) {
    if (get(saved::unlockedLevels) == level + 1)
        set(saved::unlockedLevels, std::min(level + 2, int(roster().levels.size())));
}

void Progress::unlockAllLevels() { set(saved::unlockedLevels, int(roster().levels.size())); }

void Progress::unlockAllTrucks() {
    for (const std::string& k : roster().truckKeys) set(saved::unlockFlag, k, 1);
}

void Progress::unlockAllTrains() {
    for (const std::string& k : roster().trainKeys) set(saved::unlockFlag, k, 1);
}

void Progress::unlockEverything() {
    unlockAllLevels();
    unlockAllTrucks();
    unlockAllTrains();
    for (int n = 0; n < kStoreOffers; ++n) set(saved::item, n, 1);
    set(saved::everythingUnlocked, 1);
}

int Progress::addUnlockVideo(int index) {
    const int count = get(saved::unlockCount, index) + 1;
    set(saved::unlockCount, index, count);
    set(saved::unlockByVideo, index, count);
    return count;
}

void Progress::createMissing() {
    if (get(saved::money, -1) == -1) set(saved::money, 0);
    if (get(saved::unlockedLevels) == 0) set(saved::unlockedLevels, 1);
    const Roster& r = roster();
    if (!r.trainKeys.empty() && get(saved::unlockFlag, r.trainKeys[0]) == 0) set(saved::unlockFlag, r.trainKeys[0], 1);
    if (!r.truckKeys.empty() && get(saved::unlockFlag, r.truckKeys[0]) == 0) set(saved::unlockFlag, r.truckKeys[0], 1);
    // Both are written even when they read 0, so the keys exist after the first start.
    if (get(saved::soundStatus) == 0) set(saved::soundStatus, 0);
    if (get(saved::controlUsed) == 0) set(saved::controlUsed, 0);
    if (get(saved::fromConsent) == 1) set(saved::fromConsent, 0);
}

} // namespace game
