/*
 * Builds the table of saved values from the macro's rows and holds the changes to progress that
 * span several keys or depend on the roster. Levels and vehicles are opened by writing counts and
 * flags to the settings store, with limits and flag names read from roster(). Because roster() may
 * run its loader on first use, these calls work before anything else has read it. keepWrongTypes
 * walks the same table to put each mistyped value it finds aside and restore the default.
 */
#include "game/state/progress.h"

#include "game/state/roster.h"

#include <algorithm>

namespace game {

std::string saved::composeKey(const char* prefix, std::string_view name) { return std::string(prefix).append(name); }

namespace {
// The two overloads let one macro line serve both kinds: a Key gives a row with family false, a
// KeyEach one with family true. Naming T in the variant makes a const char* default a stored
// string.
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
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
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
    // Only a win on the highest open level counts. With 4 levels open, winning level 3 gives
    // min(5, size), while replaying level 1 compares 4 with 2 and changes nothing. The cap keeps
    // the count within the roster after the last level.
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
    // Grants "item0" to "item3".
    for (int n = 0; n < kStoreOffers; ++n) set(saved::item, n, 1);
    set(saved::everythingUnlocked, 1);
}

int Progress::addUnlockVideo(int index) {
    // A missing count reads as 0, so the first video gives 1. Both keys get the same number to
    // stay equal.
    const int count = get(saved::unlockCount, index) + 1;
    set(saved::unlockCount, index, count);
    set(saved::unlockByVideo, index, count);
    return count;
}

void Progress::keepWrongTypes() {
    const auto fix = [](const std::string& key, const eng::Settings::Value& def) {
        // The variant's index is used as the settings type, so the order of the two must agree. An
        // empty result means nothing was put aside, and the value is left alone.
        if (eng::Settings::keepAside(key, eng::Settings::Type(def.index())).empty()) return;
        std::visit([&](const auto& v) { write(key, v); }, def);
    };
    std::vector<std::string> familyKeys;
    // The keys are copied before any fix, since fixing writes to the store.
    for (const auto& e : eng::Settings::entries()) familyKeys.push_back(e.key);
    for (const SavedValue& row : savedValues()) {
        if (!row.family) {
            fix(row.key, row.def);
            continue;
        }
        const std::string_view prefix = row.key;
        if (prefix.empty()) {
            // The vehicles' unlock flags are named by the roster.
            for (const auto* keys : {&roster().truckKeys, &roster().trainKeys})
                for (const std::string& k : *keys) fix(k, row.def);
            continue;
        }
        // A family's keys are its prefix and a decimal index.
        for (const std::string& key : familyKeys)
            if (key.size() > prefix.size() && key.starts_with(prefix) &&
                std::all_of(key.begin() + long(prefix.size()), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
                fix(key, row.def);
    }
}

void Progress::createMissing() {
    // Asking with -1 as the default tells a missing key from a balance of 0, which must be kept.
    if (get(saved::money, -1) == -1) set(saved::money, 0);
    if (get(saved::unlockedLevels) == 0) set(saved::unlockedLevels, 1);
    const Roster& r = roster();
    // The first train and truck are open from the start; an empty list is skipped, as it has no
    // element 0.
    if (!r.trainKeys.empty() && get(saved::unlockFlag, r.trainKeys[0]) == 0) set(saved::unlockFlag, r.trainKeys[0], 1);
    if (!r.truckKeys.empty() && get(saved::unlockFlag, r.truckKeys[0]) == 0) set(saved::unlockFlag, r.truckKeys[0], 1);
    // Both are written even when they read 0, so the keys exist after the first start.
    if (get(saved::soundStatus) == 0) set(saved::soundStatus, 0);
    if (get(saved::controlUsed) == 0) set(saved::controlUsed, 0);
    if (get(saved::fromConsent) == 1) set(saved::fromConsent, 0);
}

} // namespace game
