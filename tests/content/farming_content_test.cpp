// Level files place fields, machines, implements and the weather as pieces: each builds what
// it names, and a bad setting is reported at its pointer instead of half-building.
#include "content/levels/registrations.h"
#include "content/places/road.h"
#include "content/places/road_network.h"
#include "content/weather/wet_roads.h"
#include "engine/render/mesh_renderer.h"
#include "engine/core/engine.h"
#include "engine/particles/particle_emitter.h"
#include "game/farming/crop_entity.h"
#include "game/farming/farming_machinery_part.h"
#include "game/farming/field_manager.h"
#include "game/level/level_manager.h"
#include "game/util/weather_change.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace content::levels;

// Everything a piece needs to be built outside a level file: a running engine with an active
// scene, a catalogue entry and a LevelBuild that collects the problems. `build` is declared last
// so that it is destroyed before the engine and the entry it was made from.
struct Level {
    eng::Engine engine;
    LevelEntry entry;
    std::unique_ptr<LevelBuild> build;
    // `index` counts from 0, so 6 is the seventh level. The scene has to be loaded before the
    // LevelBuild is made, which takes the active scene by reference, and the weather is put in the
    // entry first. `file` is the name that opens each reported problem.
    Level(int index, const char* weather) {
        registerLevelContent();
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        entry.weather = weather;
        build = std::make_unique<LevelBuild>(*eng::activeScene(), index, entry);
        build->file = "level.json";
    }
    // Builds one piece as the loader would, posing as the first of the file's list, so problems
    // point at /pieces/0. The lookup is dereferenced unchecked: `name` must be a registered piece.
    // The placement only points at `e`, which callers pass as a temporary, so it is good for this
    // call alone.
    eng::Object* piece(const char* name, const nlohmann::json& e) {
        Placement p;
        p.pointer = "/pieces/0";
        p.entry = &e;
        return (*pieces().find(name))(*build, eng::createObject("Layout"), p);
    }
};

// The Level_Manager is made before the implement, whose machinery part is expected in its
// `playerTools`. The closing check on `problems` covers all three pieces.
TEST(FarmingPieces, FieldImplementAndWeatherBuildWhatTheyName) {
    Level l(7, "rain");
    auto* lm = eng::createObject("Level_Manager")->addComponent<Level_Manager>();
    eng::Object* field = l.piece("farm_field", {{"crop", "corn"}, {"status", 5}, {"columns", 3}, {"rows", 2}});
    ASSERT_NE(field, nullptr);
    auto* fm = field->getComponentInChildren<Field_Manager>(true);
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->farmType, FarmType::Corn);
    EXPECT_EQ(fm->cropStatus, CropStatus::Riped);
    // 3 columns by 2 rows make 6 patches, counted with inactive ones included.
    EXPECT_EQ(fm->object()->getComponentsInChildren<Crop_Entity>(true).size(), 6u);
    // The border makes the progress count the patches alone.
    EXPECT_EQ(fm->object()->childCount(), 6u + size_t(Field_Manager::kNonPatchChildren));

    // Implement kinds run from 2 to 7, and the sprayer's slot is its kind less 2: type 3 lands in
    // playerTools[1], so the list must have grown to at least two.
    eng::Object* sprayer = l.piece("implement", {{"type", 3}, {"level", 40}});
    ASSERT_NE(sprayer, nullptr);
    ASSERT_GE(lm->playerTools.size(), 2u);
    EXPECT_EQ(lm->playerTools[1].get(), sprayer->getComponentInChildren<FarmingMachineryPart>(true)->object());

    eng::Object* weather = l.piece("WeatherChange", nlohmann::json::object());
    ASSERT_NE(weather, nullptr);
    auto* wc = weather->getComponent<WeatherChange>();
    ASSERT_TRUE(wc->particle);
    EXPECT_NE(wc->particle->getComponent<eng::ParticleEmitter>(), nullptr);
    EXPECT_TRUE(l.build->problems.empty());
}

// A refused piece returns null and adds one line to the same LevelBuild, so `lines` follows the
// order of the four calls: lines[3] is the harvester's level of 250. The zero columns are checked
// by their null result and the total alone.
TEST(FarmingPieces, BadSettingsAreReportedAtTheirPointer) {
    Level l(0, "clear");
    EXPECT_EQ(l.piece("farm_field", {{"crop", "rice"}}), nullptr);
    EXPECT_EQ(l.piece("implement", {{"type", 8}}), nullptr);
    EXPECT_EQ(l.piece("farm_field", {{"columns", 0}}), nullptr);
    EXPECT_EQ(l.piece("harvester", {{"level", 250}}), nullptr);
    ASSERT_EQ(l.build->problems.lines.size(), 4u);
    EXPECT_EQ(l.build->problems.lines[0], "level.json: /pieces/0/crop: expected wheat or corn");
    EXPECT_EQ(l.build->problems.lines[1], "level.json: /pieces/0/type: expected an implement kind, 2..7");
    EXPECT_EQ(l.build->problems.lines[3], "level.json: /pieces/0/level: expected a fill level from 0 to 100");
    // A clear sky has no effect to switch.
    EXPECT_FALSE(l.piece("WeatherChange", nlohmann::json::object())->getComponent<WeatherChange>()->particle);
}

TEST(WetRoads, RoadSurfacesGetOneDarkerCopyOfEachMaterial) {
    Level l(6, "rain");
    eng::Object* root = eng::createObject("Env");
    auto dry = eng::Material::create("Road");
    auto grass = eng::Material::create("Grass");
    // Three of the four names are road surfaces and share `dry`; Meadow, the one starting with M,
    // wears grass and must stay off the list.
    for (const char* name : {"RoadPiece", "RoadPiece", "Asphalt", "Meadow"})
        eng::createObject(name, root)->addComponent<eng::MeshRenderer>(nullptr, name[0] == 'M' ? grass : dry);
    auto* w = eng::createObject("Weather")->addComponent<WeatherChange>();
    content::listWetRoads(*w, root, eng::Color::rgb8(150, 160, 170));
    ASSERT_EQ(w->_renderers.size(), 3u);
    // `_renderers` and `_materials` run in parallel, one wet material for each listed renderer.
    // Entries 0 and 2 come from different objects with the same dry material, so they must be one
    // copy, not two.
    ASSERT_EQ(w->_materials.size(), 3u);
    EXPECT_EQ(w->_materials[0], w->_materials[2]); // shared dry, shared wet
    EXPECT_LT(w->_materials[0]->color.r, dry->color.r);
    EXPECT_EQ(dry->color, eng::Color::white()); // the dry one is left as it was
}

TEST(WetRoads, PuddlesLieOnTheRoadsOnlyOnceTheRainHasStarted) {
    Level l(6, "rain");
    Level_Manager::levels = 6; // the seventh level: it rains
    eng::Object* root = eng::createObject("Env");
    // The road runs along z at x = 0, so a puddle point's distance from the centre line is simply
    // |x|. No object here is named as a road surface, which leaves the puddles as the single
    // renderer listed.
    root->addComponent<content::places::RoadNetwork>()->roads = {{{0, 0, 0}, {0, 0, 200}}};
    auto* w = eng::createObject("Weather")->addComponent<WeatherChange>();
    // Switched off before the roads are listed, so that the state before the rain can be looked at
    // and the later setEnabled(true) is a real change.
    w->setEnabled(false);
    content::listWetRoads(*w, root, eng::Color::rgb8(150, 160, 170));
    ASSERT_EQ(w->_renderers.size(), 1u);
    eng::MeshRenderer* puddles = w->_renderers[0].get();
    ASSERT_NE(puddles, nullptr);
    EXPECT_EQ(puddles->material, nullptr) << "nothing to draw before the rain";
    ASSERT_GT(puddles->mesh->triangleCount(), 0u);
    for (const glm::vec3& p : puddles->mesh->positions) {
        EXPECT_LT(std::fabs(p.x), 4.5f) << "on the road";
        EXPECT_GT(p.y, content::places::kRoadSurface) << "over the asphalt";
    }
    // The mesh was complete before this; enabling only gives its renderer a material to draw with.
    w->setEnabled(true); // the rain starts
    EXPECT_NE(puddles->material, nullptr);
    // `levels` is static and outlives this test's engine, so it is put back for the tests that
    // follow.
    Level_Manager::levels = 0;
}

} // namespace
