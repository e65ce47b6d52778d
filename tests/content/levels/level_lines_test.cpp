// The ten shipped levels are ten places: no two share a rail line or a layout of checks, and
// what their banners name is there.
#include "content/levels/level_catalogue.h"
#include "content/levels/level_source.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// shown counts from 1, as the failure messages print it. layout is the whole parsed file, or an
// empty object when the file could not be read, so the value() lookups below fall back to their
// defaults instead of throwing.
struct Level {
    int shown = 0;
    json layout;
};

std::vector<Level> shippedLevels() {
    std::vector<Level> out;
    const auto cat = content::levels::readCatalogue();
    for (size_t i = 0; i < cat.levels.size(); ++i) {
        std::string why;
        const auto text = content::levels::readLevelFile(cat.levels[i].layout, why);
        // An unreadable file fails here with its reason, but the loop goes on, so the levels after
        // it keep their right numbers.
        EXPECT_TRUE(text) << why;
        out.push_back({int(i) + 1, text ? json::parse(*text) : json::object()});
    }
    return out;
}

// Positions to a tenth of a unit, so a copy moved by a rounding error still counts as a copy.
std::string rounded(const json& v) {
    // Tenths as whole numbers: 12.31 and 12.34 both give 123, while 12.36 gives 124.
    if (v.is_number()) return std::to_string(std::lround(v.get<double>() * 10));
    std::string s;
    // Recurses through points and lists of points. The point [1, 2.5] becomes "10,25," and a list
    // holding just that point "10,25,,".
    for (const auto& e : v) s += rounded(e) + ",";
    return s;
}

std::string trainLine(const json& layout) {
    for (const auto& r : layout.value("routes", json::array()))
        if (r.value("name", "") == "train") return rounded(r["points"]);
    return "";
}

// Entries keep their order in the file, so the same checks listed in another order count as a
// different layout. A kind "a" at [1, 0, 2] with no set or check adds "a@10,0,20,;".
std::string checkLayout(const json& layout) {
    std::string s;
    for (const char* section : {"activities", "failZones"})
        for (const auto& a : layout.value(section, json::array()))
            s += a.value("kind", "") + a.value("currentSet", "") + a.value("currentCheck", "") + "@" +
                 rounded(a.value("position", json::array())) + ";";
    return s;
}

TEST(LevelLines, NoTwoLevelsShareARailLineOrTheirChecks) {
    std::map<std::string, int> lines, checks;
    for (const Level& l : shippedLevels()) {
        // Levels without a train are left out, or the second of them would seem to share the empty
        // line of the first.
        if (const std::string line = trainLine(l.layout); !line.empty()) {
            auto [it, fresh] = lines.emplace(line, l.shown);
            EXPECT_TRUE(fresh) << "level " << l.shown << " runs on the rail line of level " << it->second;
        }
        // emplace keeps the entry already there, so on a clash the iterator leads to the earlier
        // level. An empty layout is not skipped here: two levels with no checks fail as well.
        auto [it, fresh] = checks.emplace(checkLayout(l.layout), l.shown);
        EXPECT_TRUE(fresh) << "level " << l.shown << " has the checks of level " << it->second;
    }
    EXPECT_EQ(lines.size(), 8u) << "eight levels run a train";
}

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for a negative char, which a byte of UTF-8
    // text can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(LevelLines, BannersNameOnlyWhatTheLevelHolds) {
    // A word in a banner and the piece that must be in the level for it.
    const std::vector<std::pair<std::string, std::string>> words = {
        {"city", "city"},       {"army", "army_camp"}, {"camp", "army_camp"}, {"river", "river"},
        {"refinery", "refinery"}, {"fuel station", "fuel_station"}, {"bridge", "bridge"},
    };
    const auto levels = shippedLevels();
    // Gathered from all levels before any banner is read, since a banner may wrongly name a
    // station that belongs to a later level.
    std::set<std::string> everyName;
    for (const Level& l : levels)
        for (const auto& p : l.layout.value("pieces", json::array()))
            if (p.contains("label")) everyName.insert(lower(p["label"]));
    for (const Level& l : levels) {
        std::set<std::string> pieces, names;
        for (const auto& p : l.layout.value("pieces", json::array())) {
            pieces.insert(p.value("piece", ""));
            if (p.contains("label")) names.insert(lower(p["label"]));
        }
        for (const auto& m : l.layout.value("messages", json::array())) {
            const std::string text = lower(m);
            for (const auto& [word, piece] : words) {
                // A plain substring search on lowered text: "army camp" hits both "army" and
                // "camp", and both ask for an army_camp piece.
                if (text.find(word) == std::string::npos) continue;
                EXPECT_TRUE(pieces.count(piece)) << "level " << l.shown << " says \"" << m.get<std::string>()
                                                 << "\" without a " << piece;
            }
            for (const std::string& name : everyName) {
                if (text.find(name) == std::string::npos) continue;
                EXPECT_TRUE(names.count(name)) << "level " << l.shown << " names " << name << ", a station elsewhere";
            }
        }
    }
}

TEST(LevelLines, EveryStationHasItsName) {
    for (const Level& l : shippedLevels())
        for (const auto& p : l.layout.value("pieces", json::array())) {
            if (p.value("piece", "") != "station") continue;
            // The default makes a missing label fail just like an empty one.
            EXPECT_FALSE(p.value("label", "").empty()) << "a station of level " << l.shown << " has no name board";
        }
}

} // namespace
