// The trains as pieces: each of the four is the menu's model with a locomotive that trigger
// volumes see, tank wagons behind and its own tuning; the self-driving train piece checks its
// settings and loops its circuit.
#include "content/levels/level_build.h"
#include "content/levels/piece_registry.h"
#include "content/levels/registrations.h"
#include "content/trains/player_train.h"
#include "content/trains/train_tuning.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/paths/waypoints.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/audio/zombie_sounds.h"
#include "game/train/allign_train.h"
#include "game/train/train.h"
#include "game/train/train_engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <tuple>

namespace {

// Registers and loads a scene with no builder, so a test starts with an empty active scene and can
// create trains in it directly. The self-driving test also needs this, since it dereferences
// eng::activeScene().
struct Scene {
    eng::Engine engine;
    Scene() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
    }
};

// Returns the mesh's address, so comparing two results tests whether the models share one mesh
// object, not whether their shapes look alike. The result is null when there is no "Body" or it
// has no renderer.
const eng::Mesh* bodyMesh(const eng::Object* model) {
    const eng::Object* body = model->find("Body");
    const auto* r = body ? body->getComponent<eng::MeshRenderer>() : nullptr;
    return r ? r->mesh.get() : nullptr;
}

TEST(TrainPieces, EachTrainIsTheMenuModelWithATaggedLocomotiveWagonsAndItsOwnTuning) {
    Scene s;
    // A set drops duplicates, so four entries after the loop mean that no two trains share the
    // whole triple. Two trains may still have one value in common, such as maxSpeed.
    std::set<std::tuple<float, float, float>> tunings;
    std::set<float> pitches;
    for (int i = 0; i < 4; ++i) { // the four shipped trains
        SCOPED_TRACE(i);
        eng::Object* root = content::trains::buildPlayerTrain(i, nullptr);
        auto* train = root->getComponent<Train>();
        ASSERT_NE(train, nullptr);
        ASSERT_GE(train->train.size(), 4u); // a locomotive and at least three tank wagons
        eng::Object* loco = train->train[0]->object();
        EXPECT_EQ(loco->tag, "TrainEngine");
        // An ASSERT, because the next line dereferences the rigidbody.
        ASSERT_NE(loco->getComponent<eng::Rigidbody>(), nullptr);
        EXPECT_TRUE(loco->getComponent<eng::Rigidbody>()->isKinematic);
        EXPECT_NE(loco->getComponent<eng::BoxCollider>(), nullptr);
        // Starts at 1, since entry 0 is the locomotive, the only part that may carry the
        // "TrainEngine" tag.
        for (size_t k = 1; k < train->train.size(); ++k) {
            eng::Object* w = train->train[k]->object();
            EXPECT_NE(w->tag, "TrainEngine");
            EXPECT_FALSE(train->train[k]->enabled()); // off until the train initialises
            EXPECT_FALSE(w->getComponent<AllignTrain>()->enabled());
            // The follow target must already be set while the component is still disabled.
            EXPECT_TRUE(w->getComponent<AllignTrain>()->_followObect);
        }
        // The same model the menu shows.
        eng::Object* menu = content::vehicles::buildTrain(i, nullptr);
        // The locomotive holds the model as its first child, while buildTrain returns the model
        // itself, so the search for "Body" starts one level lower here.
        EXPECT_EQ(bodyMesh(loco->child(0)), bodyMesh(menu));
        tunings.insert({train->maxSpeed, train->acceleration, train->brakeAccel});
        ASSERT_TRUE(train->_sounds && train->_sounds->horn && train->_sounds->idle);
        pitches.insert(train->_sounds->pitch.minValue);
    }
    EXPECT_EQ(tunings.size(), 4u);
    EXPECT_EQ(pitches.size(), 4u);
}

// A trigger volume reports the player's locomotive as it drives through.
struct Probe : eng::Behaviour<Probe> {
    // Tags in order of entry, so front() belongs to the first collider that came in.
    std::vector<std::string> entered;
    void onTriggerEnter(eng::Collider& c) override { entered.push_back(c.tag()); }
};

TEST(TrainPieces, TriggerVolumesSeeThePlayersLocomotive) {
    eng::Engine engine;
    // Both pointers stay null until loadSceneNow runs the builder, which fills them through its
    // by-reference captures.
    Probe* probe = nullptr;
    Train* train = nullptr;
    engine.sceneManager().registerScene("S", 0, [&](eng::Scene& sc) {
        eng::Object* r = sc.createObject("Route");
        for (float z : {0.0f, 50.0f, 100.0f}) sc.createObject("P", r)->transform.setPosition({0, 0, z});
        auto* route = r->addComponent<eng::WaypointContainer>();
        eng::Object* box = sc.createObject("Check");
        box->transform.setPosition({0, 2, 30});
        // Centred on z = 30 and 2 deep, the volume spans z 29 to 31, across the route from 0 to
        // 100.
        box->addComponent<eng::BoxCollider>(glm::vec3(8, 4, 2), glm::vec3(0.0f), true);
        probe = box->addComponent<Probe>();
        eng::Object* t = content::trains::buildPlayerTrain(0, nullptr);
        train = t->getComponent<Train>();
        // Assigned inside the builder, so the route is in place before the first frame runs.
        train->_path = route;
    });
    // Input overrides are static and outlive a test: this clears any left over, and the reset
    // after the run releases the throttle for later tests.
    eng::Input::reset();
    ASSERT_TRUE(engine.loadSceneNow("S"));
    eng::Input::setAxisOverride("Vertical", 1.0f);
    engine.run(10.0);
    eng::Input::reset();
    // Must stop the test when nothing entered, because front() on an empty vector is undefined.
    ASSERT_FALSE(probe->entered.empty());
    EXPECT_EQ(probe->entered.front(), "TrainEngine");
    // Past 30, the locomotive has driven beyond the middle of the volume.
    EXPECT_GT(train->train[0]->distance(), 30.0f);
}

TEST(TrainPieces, SelfDrivingTrainPieceChecksItsSettingsAndLoops) {
    Scene s;
    content::levels::registerLevelContent();
    const content::levels::PieceBuilder* piece = content::levels::pieces().find("self_driving_train");
    ASSERT_NE(piece, nullptr);
    const content::levels::LevelEntry entry{};
    struct Case {
        const char* settings;
        const char* problem; // empty: builds
    } cases[] = {
        {R"({"wagons": 12})", "/trains/0/wagons"},
        {R"({"train": 4})", "/trains/0/train"},
        {R"({"speed": 0})", "/trains/0/speed"},
        {R"({"size": [10, 0, 200]})", "/trains/0/size"},
        {R"({"train": 2, "wagons": 3, "speed": 12, "size": [60, 0, 90], "radius": 20, "track": true})", ""},
    };
    // Each case gets a fresh LevelBuild, so problems from one never count towards the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        content::levels::LevelBuild b(*eng::activeScene(), 0, entry);
        const nlohmann::json j = nlohmann::json::parse(c.settings);
        content::levels::Placement p;
        // The expected problem is this pointer plus the setting's name: a bad "wagons" is reported
        // at /trains/0/wagons.
        p.pointer = "/trains/0";
        p.entry = &j;
        eng::Object* o = (*piece)(b, nullptr, p);
        if (*c.problem) {
            EXPECT_EQ(o, nullptr);
            // Exactly one line: a single bad setting must not set off further reports.
            ASSERT_EQ(b.problems.lines.size(), 1u);
            EXPECT_NE(b.problems.lines[0].find(c.problem), std::string::npos) << b.problems.lines[0];
            continue;
        }
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(b.problems.empty());
        EXPECT_NE(eng::activeScene()->find("Rails"), nullptr);
        auto* engine = o->find("SelfDrivingTrain/Locomotive")->getComponent<TrainEngine>();
        ASSERT_NE(engine, nullptr);
        // Read before the engine runs. The later check accepts any change of index, not just an
        // increase.
        const int startsAt = engine->progressNum;
        s.engine.run(3.0);
        EXPECT_NE(engine->progressNum, startsAt); // under way along its circuit
    }
}

} // namespace
