/*
 * Turns the catalogue's JSON into level entries and keeps one parsed copy for the process. Parsing
 * goes on past a bad value and collects problems, so callers check ok() or rely on at(), which
 * gives some entry for any index. The first call of catalogue() loads the file; each load also
 * logs the problems and copies objectives, rewards and vehicles into the static tables of
 * MissionDescription and UI_Handler.
 */
#include "content/levels/level_catalogue.h"

#include "content/levels/json_read.h"
#include "content/levels/level_source.h"
#include "engine/core/log.h"
#include "game/level/level_manager.h"
#include "game/level/mission_description.h"
#include "game/menu/ui_handler.h"

#include <algorithm>
#include <memory>

namespace content::levels {

bool LevelEntry::needs(const char* vehicle) const {
    return std::find(vehicles.begin(), vehicles.end(), vehicle) != vehicles.end();
}

const LevelEntry& LevelCatalogue::at(int index) const {
    static const LevelEntry standIn{.title = "LEVEL", .objective = "", .reward = 0, .vehicles = {"truck"},
                                    .shape = "L1", .levelTime = 300.0f, .light = {}, .weather = "clear",
                                    .layout = ""};
    // With ten levels, index 12 gives entry 9 and -1 gives entry 0. The empty list is handled
    // first, since the clamp's upper bound would then be -1, below its lower one.
    if (levels.empty()) return standIn;
    return levels[size_t(std::clamp(index, 0, int(levels.size()) - 1))];
}

namespace {
// "free": no chain; the level's own activities (goal boxes) end it, for levels being drafted.
const char* const kShapes[] = {"L1", "L2", "L3", "L4", "L5", "free"};
const char* const kWeathers[] = {"clear", "rain", "snow", "fog"};

// The list's length comes from its type, so a new name needs no count. The problem texts in
// parseCatalogue spell the names out and must change with the lists.
template <size_t N>
bool oneOf(const std::string& v, const char* const (&list)[N]) {
    for (const char* s : list)
        if (v == s) return true;
    return false;
}

// The three ambient colours are required; an omitted gradient colour or sun intensity keeps the
// default of LevelLight.
void readLight(LevelProblems& p, const std::string& file, const nlohmann::json& j, const std::string& ptr,
               LevelLight& out) {
    if (!expectShape(p, file, j, ptr, false)) return;
    rejectUnknownKeys(p, file, j, ptr, {"sky", "equator", "ground", "skyTop", "horizon", "sunIntensity"}, "a light");
    readKey(p, file, j, ptr, "sky", out.sky, true);
    readKey(p, file, j, ptr, "equator", out.equator, true);
    readKey(p, file, j, ptr, "ground", out.ground, true);
    readKey(p, file, j, ptr, "skyTop", out.skyTop, false);
    readKey(p, file, j, ptr, "horizon", out.horizon, false);
    readKey(p, file, j, ptr, "sunIntensity", out.sunIntensity, false, {0, 4});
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
    // A wrong count is recorded but the entries are still read, so their own problems show in the
    // same run.
    if (levels->size() != size_t(Level_Manager::Total_Levels))
        p.add(file, "/levels", "expected " + std::to_string(Level_Manager::Total_Levels) + " levels, found " +
                                   std::to_string(levels->size()));
    for (size_t i = 0; i < levels->size(); ++i) {
        const nlohmann::json& e = (*levels)[i];
        const std::string ptr = "/levels/" + std::to_string(i);
        LevelEntry l;
        // A skipped entry moves the later ones down an index in the result, while their pointers
        // keep the place in the file; the recorded problem makes ok() false.
        if (!expectShape(p, file, e, ptr, false)) continue;
        rejectUnknownKeys(p, file, e, ptr,
                          {"title", "objective", "reward", "vehicles", "shape", "levelTime", "light", "weather", "layout"},
                          "a level");
        readKey(p, file, e, ptr, "title", l.title, true);
        readKey(p, file, e, ptr, "objective", l.objective, true);
        readKey(p, file, e, ptr, "reward", l.reward, true, {0, 1000000});
        // The names are checked only when the list itself was read, else a missing key would also
        // be reported as an empty list.
        if (readKey(p, file, e, ptr, "vehicles", l.vehicles, true)) {
            for (size_t v = 0; v < l.vehicles.size(); ++v)
                if (l.vehicles[v] != "truck" && l.vehicles[v] != "train")
                    p.add(file, ptr + "/vehicles/" + std::to_string(v), "expected \"truck\" or \"train\"");
            if (l.vehicles.empty()) p.add(file, ptr + "/vehicles", "expected at least one vehicle");
        }
        if (readKey(p, file, e, ptr, "shape", l.shape, true) && !oneOf(l.shape, kShapes))
            p.add(file, ptr + "/shape", "expected one of L1, L2, L3, L4, L5, free");
        readKey(p, file, e, ptr, "levelTime", l.levelTime, true, {1, 36000});
        if (auto it = e.find("light"); it != e.end()) readLight(p, file, *it, ptr + "/light", l.light);
        else p.add(file, ptr + "/light", "missing");
        if (readKey(p, file, e, ptr, "weather", l.weather, false) && !oneOf(l.weather, kWeathers))
            p.add(file, ptr + "/weather", "expected one of clear, rain, snow, fog");
        readKey(p, file, e, ptr, "layout", l.layout, true);
        c.levels.push_back(std::move(l));
    }
    return c;
}

LevelCatalogue readCatalogue() {
    std::string why;
    auto text = readLevelFile(kCatalogueFile, why);
    if (!text) {
        LevelCatalogue c;
        c.problems.add(kCatalogueFile, "", why);
        return c;
    }
    return parseCatalogue(*text);
}

namespace {
std::unique_ptr<LevelCatalogue>& cached() {
    static std::unique_ptr<LevelCatalogue> c;
    return c;
}
} // namespace

void reloadCatalogue() {
    // The old catalogue is destroyed here, so references into it must not be kept across a reload.
    cached() = std::make_unique<LevelCatalogue>(readCatalogue());
    const LevelCatalogue& c = *cached();
    for (const auto& line : c.problems.lines) eng::log(line);
    // Goes through at(), so every slot is filled even from a short catalogue: with 8 entries,
    // levels 8 and 9 repeat the last one.
    for (int i = 0; i < Level_Manager::Total_Levels; ++i) {
        MissionDescription::Objective_Text[size_t(i)] = c.at(i).objective;
        MissionDescription::rewards[size_t(i)] = c.at(i).reward;
        UI_Handler::levelVehicles[size_t(i)] = {c.at(i).needs("truck"), c.at(i).needs("train")};
    }
}

const LevelCatalogue& catalogue() {
    // A failed read is kept too, so the file is not tried again until reloadCatalogue is called.
    if (!cached()) reloadCatalogue();
    return *cached();
}

} // namespace content::levels
