/*
 * Runs the small scene helpers in a real engine with an empty scene and checks what they leave
 * behind on objects, materials, files and animation layers. Most tests build an object, attach one
 * helper, step the engine by tenths of a second and read the result. Where a helper needs its
 * fields when it is enabled, the object is switched off first, filled in, and then switched on.
 * The current level, the data folder and the layer collision pairs are set through static members
 * or free functions, not through the world, so tests that change them set them again before they
 * end.
 */
#include "tests/support/case_name.h"
#include "game/util/aim_manager.h"
#include "game/util/class_extensions.h"
#include "game/util/cutscene_activity.h"
#include "game/util/enable_disable_hooks.h"
#include "game/util/ftbl_dead_time.h"
#include "game/util/hyper_link_details.h"
#include "game/util/min_max_range_attribute.h"
#include "game/util/object_disabler.h"
#include "game/util/take_screenshot.h"
#include "game/util/weather_change.h"
#include "game/util/zombie_animation_speed.h"
#include "game/util/zombie_blood_prefabs.h"
#include "game/util/zombie_roar.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/data_dir.h"
#include "game/level/level_manager.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Loads a scene that has no build function, so each test starts with an active scene holding
// nothing but what it creates itself.
struct World {
    eng::Engine engine;
    World() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
    }
};

// The running time adds up to 1.0 + 0.9 = 1.9 seconds with the object still on, and to 2.1 with it
// off; the ten seconds at time scale 0 add nothing. After the restart the same limit falls between
// 1.5 and 2.1 seconds.
TEST(ObjectDisabler, CountsRunningTimeOnlyAndRestartsWhenEnabled) {
    World w;
    eng::Object* o = eng::createObject("Smoke");
    o->addComponent<ObjectDisabler>();
    w.engine.run(1.0, 0.1);
    eng::Time::setTimeScale(0.0f);
    w.engine.run(10.0, 0.1);
    EXPECT_TRUE(o->activeSelf());
    eng::Time::setTimeScale(1.0f);
    w.engine.run(0.9, 0.1);
    EXPECT_TRUE(o->activeSelf());
    w.engine.run(0.2, 0.1);
    EXPECT_FALSE(o->activeSelf());
    o->setActive(true); // a fresh two seconds
    w.engine.run(1.5, 0.1);
    EXPECT_TRUE(o->activeSelf());
    w.engine.run(0.6, 0.1);
    EXPECT_FALSE(o->activeSelf());
}

TEST(EnableDisableHooks, RunEachTime) {
    std::string seen; // outlives the world, whose teardown still disables the object
    World w;
    eng::Object* o = eng::createObject("Hooked");
    // Off before the component is added, so that the first enabling comes after both hooks are
    // registered and is recorded.
    o->setActive(false);
    auto* h = o->addComponent<EnableDisableHooks>();
    h->onEnableEvent.add([&] { seen += "E"; });
    h->onDisableEvent.add([&] { seen += "D"; });
    o->setActive(true);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(seen, "EDE");
}

// One row of the weather table. The level counts from zero, so 5 is the sixth level.
struct WeatherCase {
    const char* name;
    int level;
    size_t renderers, materials; // the arrays may be short
    bool on;
    int swapped; // renderers that took the wet material
};
class Weather : public ::testing::TestWithParam<WeatherCase> {};

TEST_P(Weather, SwitchesFromTheSixthLevelAndSwapsWhatIsListed) {
    const WeatherCase& c = GetParam();
    World w;
    // The level is a static shared by the whole program; it is kept here and put back at the end.
    const int saved = Level_Manager::levels;
    Level_Manager::levels = c.level;
    auto dry = eng::Material::create("Dry"), wet = eng::Material::create("Wet");
    eng::Object* rain = eng::createObject("Rain");
    // The effect starts in the opposite state, so the helper has to act in both directions: a dry
    // level must switch it off, not merely leave it alone.
    rain->setActive(!c.on);
    eng::Object* holder = eng::createObject("Weather");
    holder->setActive(false);
    auto* wc = holder->addComponent<WeatherChange>();
    wc->particle = rain;
    std::vector<eng::MeshRenderer*> renderers;
    for (size_t i = 0; i < 3; ++i) {
        auto* r = eng::createObject("Road")->addComponent<eng::MeshRenderer>(nullptr, dry);
        renderers.push_back(r);
        // Three renderers always exist, but only the first few are listed. The others must keep
        // the dry material, and the count below would show it if they did not.
        if (i < c.renderers) wc->_renderers.push_back(r);
    }
    for (size_t i = 0; i < c.materials; ++i) wc->_materials.push_back(wet);
    holder->setActive(true);
    EXPECT_EQ(rain->activeSelf(), c.on);
    int swapped = 0;
    // Compares material handles, so it counts the renderers that hold the very material listed,
    // not one that looks like it.
    for (auto* r : renderers) swapped += r->material == wet;
    EXPECT_EQ(swapped, c.swapped);
    Level_Manager::levels = saved;
}

// The shorter list sets the number of swaps: three renderers with one material give one swap, and
// an empty list on either side gives none. Level 4 swaps nothing although both lists are filled.
INSTANTIATE_TEST_SUITE_P(Table, Weather,
                         ::testing::Values(WeatherCase{"FifthLevelStaysDry", 4, 2, 2, false, 0}, WeatherCase{"SixthLevelSwapsBoth", 5, 2, 2, true, 2},
                                           WeatherCase{"FewerMaterialsThanRenderers", 9, 3, 1, true, 1},  // fewer materials than renderers
                                           WeatherCase{"NoRenderers", 5, 0, 2, true, 0}, WeatherCase{"NoMaterials", 5, 2, 0, true, 0},
                                           WeatherCase{"FirstLevelWithNothingListed", 0, 0, 0, false, 0}),
                         test_support::caseName);

// The effect object is left unset, and the second renderer is null although it has a material;
// neither may keep the first renderer from being swapped.
TEST(Weather, WithoutAnEffectObjectItStillSwapsTheMaterials) {
    World w;
    const int saved = Level_Manager::levels;
    Level_Manager::levels = 6;
    auto* r = eng::createObject("Road")->addComponent<eng::MeshRenderer>(nullptr, eng::Material::create("Dry"));
    eng::Object* holder = eng::createObject("Weather");
    holder->setActive(false);
    auto* wc = holder->addComponent<WeatherChange>();
    wc->_renderers = {r, nullptr};
    wc->_materials = {eng::Material::create("Wet"), eng::Material::create("Wet")};
    holder->setActive(true);
    EXPECT_EQ(r->material->name, "Wet");
    Level_Manager::levels = saved;
}

// One row of the screenshot table: the numbers already in the folder, and the number the key press
// should then take.
struct ShotCase {
    const char* name;
    std::vector<int> present;
    int expected;
    int next; // the capture after it (nothing renders here, so the first leaves no file)
};
class Screenshots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(Screenshots, GoToTheDataFolderUnderTheNextFreeNumber) {
    World w;
    testing_support::TempFolder data;
    eng::setDataDir(data.path());
    const std::string dir = data.path() + "/screenshots";
    std::filesystem::create_directories(dir);
    // Only the file names matter for choosing a number, so one character is enough content.
    for (int n : GetParam().present) std::ofstream(dir + "/screenshot" + std::to_string(n) + ".png") << "x";
    auto* shot = eng::createObject("Gameplay")->addComponent<TakeScreenshot>();
    w.engine.frame(0.1);
    // The key goes down for one frame and up for the next, so a single press must give a single
    // capture. A second one would move the count past the expected number.
    eng::Input::setKeyState(eng::Key::F9, true);
    w.engine.frame(0.1);
    eng::Input::setKeyState(eng::Key::F9, false);
    w.engine.frame(0.1);
    EXPECT_EQ(shot->screenshotCount, GetParam().expected);
    // The second capture must move on even though the first left no file: an empty folder gives 1,
    // then 2. It must also step over numbers in use: with 2 present the first takes 1 and the next
    // takes 3.
    EXPECT_EQ(shot->Capture(), dir + "/screenshot" + std::to_string(GetParam().next) + ".png");
    // No file may land in the working directory under the bare name.
    EXPECT_FALSE(std::filesystem::exists("screenshot" + std::to_string(GetParam().expected) + ".png"));
    eng::setDataDir("");
}

INSTANTIATE_TEST_SUITE_P(Table, Screenshots,
                         ::testing::Values(ShotCase{"EmptyFolder", {}, 1, 2}, ShotCase{"AfterTwo", {1, 2}, 3, 4},
                                           ShotCase{"FillsTheGapAtOne", {2}, 1, 3},
                                           ShotCase{"FillsTheGapAtTwo", {1, 3}, 2, 4}),
                         test_support::caseName);

TEST(Cutscene, StartsEveryListedLayerAndSkipsWhatIsMissing) {
    // The controller has two layers, so the name counts run from none, through too few and exactly
    // enough, to one too many. The third name has no layer and must be ignored.
    for (size_t names : {0u, 1u, 2u, 3u}) {
        World w;
        auto ctl = std::make_shared<eng::AnimatorController>();
        ctl->layers.resize(2);
        for (auto& L : ctl->layers) {
            L.addState("Idle", 1.0f);
            L.addState("Intro", 1.0f);
            L.addState("Outro", 1.0f);
            L.defaultState = "Idle";
        }
        eng::Object* o = eng::createObject("Actor");
        // Kept off until the animator and the names are in place, since the helper starts the
        // layers when it is enabled.
        o->setActive(false);
        o->addComponent<eng::Animator>(ctl);
        auto* cs = o->addComponent<CutsceneActivity>();
        const std::vector<std::string> all = {"Intro", "Outro", "Intro"};
        cs->Animation_Name.assign(all.begin(), all.begin() + long(names));
        o->setActive(true);
        w.engine.run(1.0, 0.1);
        auto* anim = o->getComponent<eng::Animator>();
        for (int l = 0; l < 2; ++l)
            EXPECT_EQ(anim->currentState(l), size_t(l) < names ? all[size_t(l)] : "Idle") << names << " names, layer " << l;
        // From an animation event: only while layer 0 is in the first listed state.
        cs->StopAnimation();
        cs->PlayAnimation("");
        // Layer 0 must end in Idle for every name count; with no names it has been there all
        // along.
        w.engine.run(1.0, 0.1);
        EXPECT_EQ(anim->currentState(0), "Idle");
    }
}

// The offset from the line's point to the given point is (2, 4, 0). Along (1, 0, 0) that is 2,
// giving (3, 0, 0). With (2, 0, 0) taken as normalised, the projection is 4 and is scaled by 2
// again, giving 1 + 8 = 9.
TEST(ClassExtensions, NearestPointOnLine) {
    const glm::vec3 point{3, 4, 0}, on{1, 0, 0};
    const glm::vec3 unit = _ClassExtensions::NearestPointOnLine({1, 0, 0}, point, on, true);
    EXPECT_EQ(unit, glm::vec3(3, 0, 0));
    EXPECT_EQ(_ClassExtensions::NearestPointOnLine({5, 0, 0}, point, on), unit);
    // Declared normalised, a longer direction scales the result: the caller's promise is kept.
    EXPECT_EQ(_ClassExtensions::NearestPointOnLine({2, 0, 0}, point, on, true), glm::vec3(9, 0, 0));
    // A zero direction has no unit form; the answer falls back to the line's own point instead of
    // dividing by zero.
    EXPECT_EQ(_ClassExtensions::NearestPointOnLine({0, 0, 0}, point, on), on);
}

// Bit n of the mask is set while the layer collides with layer n. Ignoring 8 with 31 clears bit 31
// for layer 8 and bit 8 for layer 31, so the pair works both ways. Passing -1, or nothing, takes
// the object's own layer.
TEST(ClassExtensions, LayerCollisionMask) {
    World w;
    eng::Object* o = eng::createObject("Thing");
    o->layer = 8;
    EXPECT_EQ(_ClassExtensions::GetLayerCollisionMask(*o, -1), 0xFFFFFFFFu);
    eng::Physics::ignoreLayerCollision(8, 31, true);
    eng::Physics::ignoreLayerCollision(3, 0, true);
    EXPECT_EQ(_ClassExtensions::GetLayerCollisionMask(*o), 0x7FFFFFFFu);
    EXPECT_EQ(_ClassExtensions::GetLayerCollisionMask(*o, 3), 0xFFFFFFFEu);
    EXPECT_EQ(_ClassExtensions::GetLayerCollisionMask(*o, 31), 0xFFFFFEFFu);
    // Both pairs are allowed again so that later tests find their layers colliding.
    eng::Physics::ignoreLayerCollision(8, 31, false);
    eng::Physics::ignoreLayerCollision(3, 0, false);
}

// All three children must change parent, although moving them alters the very list being walked.
TEST(ClassExtensions, ChildrenMoveAndGoTogether) {
    World w;
    eng::Object* a = eng::createObject("A");
    eng::Object* b = eng::createObject("B");
    for (int i = 0; i < 3; ++i) eng::createObject("C", a);
    _ClassExtensions::MoveChildren(*a, *b);
    EXPECT_EQ(a->childCount(), 0u);
    EXPECT_EQ(b->childCount(), 3u);
    _ClassExtensions::DestroyChildren(*b);
    // The count is read after a frame has passed, which gives the destruction time to take effect.
    w.engine.frame(0.1);
    EXPECT_EQ(b->childCount(), 0u);
    b->transform.setPosition({1, 2, 3});
    b->transform.setLocalScale({2, 2, 2});
    _ClassExtensions::SetPositionY(*b, 7);
    EXPECT_EQ(b->transform.position(), glm::vec3(1, 7, 3));
    _ClassExtensions::ResetTransform(*b);
    EXPECT_EQ(b->transform.position(), glm::vec3(0));
    EXPECT_EQ(b->transform.localScale(), glm::vec3(1));
}

// The second object has its time set while switched off, so one second is in place before it
// starts: it is still there after 0.5 seconds and gone after 1.1.
TEST(DeadTime, DestroysItsObjectAfterItsTime) {
    World w;
    eng::Object* o = eng::createObject("Shell");
    o->addComponent<FTBL_DeadTime>()->deadTime = 0.0f; // set before creation runs in scenes
    eng::Object* p = eng::createObject("Later");
    p->setActive(false);
    p->addComponent<FTBL_DeadTime>()->deadTime = 1.0f;
    p->setActive(true);
    w.engine.run(0.5, 0.1);
    EXPECT_EQ(eng::activeScene()->find("Shell"), nullptr);
    EXPECT_NE(eng::activeScene()->find("Later"), nullptr);
    w.engine.run(0.6, 0.1);
    EXPECT_EQ(eng::activeScene()->find("Later"), nullptr);
}

} // namespace
