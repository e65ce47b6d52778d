// The table of saved values and its typed reads and writes over the settings store.
#include "engine/storage/settings.h"
#include "game/state/progress.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using game::Progress;
using Type = eng::Settings::Type;

TEST(Progress, TheTableHoldsEverySavedKeyWithItsStoredTextTypeAndDefault) {
    struct Want {
        Type type;
        bool family;
        eng::Settings::Value def;
    };
    // The keys as saved files hold them; a changed text would lose the player's progress.
    const std::map<std::string, Want> want = {
        {"money", {Type::Int, false, 0}},          {"unlockedlevel", {Type::Int, false, 0}},
        {"soundStatus", {Type::Int, false, 0}},    {"Sound", {Type::Float, false, 1.0f}},
        {"controlUsed", {Type::Int, false, 0}},    {"truckTexture", {Type::Int, false, 0}},
        {"unlockCount", {Type::Int, true, 0}},     {"unlockByVideo", {Type::Int, true, 0}},
        {"item", {Type::Int, true, 0}},            {"everythingUnlocked", {Type::Int, false, 0}},
        {"rateus", {Type::Int, false, 0}},         {"israted", {Type::String, false, std::string("no")}},
        {"fromConsent", {Type::Int, false, 0}},    {"TermsShown", {Type::Int, false, 0}},
        {"userConsent", {Type::Int, false, 0}},    {"w", {Type::Int, true, 0}},
        {"", {Type::Int, true, 0}}, // vehicle unlock flags, by the roster's keys ("t1", "c1")
        {"windowX", {Type::Int, false, 0}},        {"windowY", {Type::Int, false, 0}},
        {"windowWidth", {Type::Int, false, 0}},    {"windowHeight", {Type::Int, false, 0}},
        {"windowFullScreen", {Type::Int, false, 0}}, {"musicVolume", {Type::Float, false, 1.0f}},
        {"effectsVolume", {Type::Float, false, 1.0f}}, {"cameraChoice", {Type::Int, false, 0}},
    };
    std::set<std::string> seen;
    for (const game::SavedValue& row : game::savedValues()) {
        EXPECT_TRUE(seen.insert(row.key).second) << "two rows store \"" << row.key << "\"";
        auto it = want.find(row.key);
        if (it == want.end()) continue; // rows added later for newer settings
        EXPECT_EQ(row.type(), it->second.type) << row.key;
        EXPECT_EQ(row.family, it->second.family) << row.key;
        EXPECT_EQ(row.def, it->second.def) << row.key;
    }
    for (const auto& [key, w] : want) EXPECT_TRUE(seen.count(key)) << "no row for \"" << key << "\"";
}

TEST(Progress, ReadsAndWritesGoToTheStoredKeys) {
    eng::Settings::openInMemory();
    namespace saved = game::saved;
    EXPECT_EQ(Progress::get(saved::isRated), "no") << "a missing key reads as the row's default";
    EXPECT_EQ(Progress::get(saved::masterVolume), 1.0f);
    EXPECT_EQ(Progress::get(saved::money, -1), -1) << "a reader may ask for its own default";
    EXPECT_FALSE(Progress::has(saved::money));

    Progress::set(saved::money, 700);
    Progress::set(saved::unlockCount, 2, 1);
    Progress::set(saved::item, 0, 1);
    Progress::set(saved::unlockFlag, "c3", 1);
    Progress::set(saved::weaponUnlocked, 1, 1);
    Progress::set(saved::isRated, "yes");
    Progress::set(saved::masterVolume, 0.25f);
    EXPECT_EQ(eng::Settings::getInt("money"), 700);
    EXPECT_EQ(eng::Settings::getInt("unlockCount2"), 1);
    EXPECT_EQ(eng::Settings::getInt("item0"), 1);
    EXPECT_EQ(eng::Settings::getInt("c3"), 1);
    EXPECT_EQ(eng::Settings::getInt("w1"), 1);
    EXPECT_EQ(eng::Settings::getString("israted"), "yes");
    EXPECT_EQ(eng::Settings::getFloat("Sound"), 0.25f);
    EXPECT_EQ(Progress::get(saved::unlockCount, 2), 1);
    EXPECT_TRUE(Progress::has(saved::unlockCount, 2));
    EXPECT_FALSE(Progress::has(saved::unlockCount, 12));

    // A value stored under another type (an old or hand-edited file) reads as the default.
    eng::Settings::setString("money", "lots");
    EXPECT_EQ(Progress::get(saved::money), 0);
    eng::Settings::close();
}

// A value of the wrong type would read as the default and the first writer would put the default
// over it: it is kept under a side name first.
TEST(Progress, WrongTypedSavedValuesAreKeptAsideAndSetToTheirDefault) {
    eng::Settings::openInMemory();
    eng::Settings::setString("money", "5000");
    eng::Settings::setString("money.string", "an older one"); // the side name is taken
    eng::Settings::setInt("Sound", 3);
    eng::Settings::setString("unlockCount2", "two");
    eng::Settings::setString("t1", "yes"); // an unlock flag, named by the roster
    eng::Settings::setInt("israted", 1);
    eng::Settings::setInt("c1", 1);            // fine as it is
    eng::Settings::setString("notes", "mine"); // no row: left alone
    Progress::keepWrongTypes();

    EXPECT_EQ(eng::Settings::getString("money.string-2"), "5000");
    EXPECT_EQ(eng::Settings::getString("money.string"), "an older one");
    EXPECT_EQ(eng::Settings::getInt("money", -1), 0);
    EXPECT_EQ(eng::Settings::getInt("Sound.int"), 3);
    EXPECT_EQ(eng::Settings::getFloat("Sound"), 1.0f);
    EXPECT_EQ(eng::Settings::getString("unlockCount2.string"), "two");
    EXPECT_EQ(eng::Settings::getString("t1.string"), "yes");
    EXPECT_EQ(eng::Settings::getInt("israted.int"), 1);
    EXPECT_EQ(eng::Settings::getString("israted"), "no");
    EXPECT_EQ(eng::Settings::getInt("c1"), 1);
    EXPECT_EQ(eng::Settings::getString("notes"), "mine");
    std::map<std::string, std::string> kept;
    for (const auto& k : eng::Settings::lastOpen().keptAside) kept[k.key] = k.sideName;
    EXPECT_EQ(kept, (std::map<std::string, std::string>{{"money", "money.string-2"},
                                                        {"Sound", "Sound.int"},
                                                        {"unlockCount2", "unlockCount2.string"},
                                                        {"t1", "t1.string"},
                                                        {"israted", "israted.int"}}));
    Progress::keepWrongTypes();
    EXPECT_EQ(eng::Settings::lastOpen().keptAside.size(), 5u) << "nothing is kept twice";
    eng::Settings::close();
}

} // namespace
