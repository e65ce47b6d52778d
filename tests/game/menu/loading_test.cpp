// The loading sequence into play: time-paced bars, held activation, every bar at 100 at the end.
#include "menu_world.h"

#include "engine/ui/widgets.h"

namespace menu_test {
namespace {

// Records the loading bars' values at the end of every frame, until its scene goes.
class BarProbe : public eng::Behaviour<BarProbe> {
public:
    // A null entry stands for a missing bar and is recorded as -1, which keeps each column of a
    // row in line with its bar's index.
    std::vector<eng::Ref<eng::Slider>> bars;
    // Points into the LoadRun owned by load(), so the rows outlast the scene. It is used without a
    // null check and must be set before the first frame.
    std::vector<std::vector<float>>* frames = nullptr;
    // Runs after the frame's ordinary updates, so it sees the values the frame ended with.
    void lateUpdate() override {
        std::vector<float> v;
        for (auto& b : bars) v.push_back(b ? b->value() : -1.0f);
        frames->push_back(v);
    }
};

struct LoadRun {
    // One row per recorded frame, one column per bar.
    std::vector<std::vector<float>> frames;
    std::string sceneAfter;
};

// A small menu: the handler, `bars` loading bars (null entries are missing bars) and "Gameplay".
LoadRun load(const std::vector<bool>& bars, float start, double maxSeconds) {
    // Declared before the engine, so it is destroyed after the probe that writes into it.
    LoadRun run;
    testing_support::TempFolder dir;
    eng::setDataDir(dir.path());
    eng::Analytics::initialize();
    eng::Engine engine;
    Settings::openInMemory();
    engine.sceneManager().registerScene("Menu", 0, [&](eng::Scene&) {
        auto* ui = eng::createObject("Handler")->addComponent<UI_Handler>();
        ui->loadingImage = eng::ObjRef(eng::createObject("Loading"));
        ui->loadingImage->setActive(false);
        auto* probe = eng::createObject("Probe")->addComponent<BarProbe>();
        probe->frames = &run.frames;
        for (bool present : bars) {
            eng::Slider* s = nullptr;
            if (present) {
                s = eng::createObject("Bar")->addComponent<eng::Slider>();
                s->minValue = 0;
                s->maxValue = 100;
                s->setValueWithoutNotify(start);
            }
            // A missing bar is added as null to both lists, so the handler still counts it and the
            // probe's columns match.
            ui->loadingSlider.push_back(eng::Ref<eng::Slider>(s));
            probe->bars.push_back(eng::Ref<eng::Slider>(s));
        }
    });
    engine.sceneManager().registerScene("Gameplay", 1, nullptr);
    engine.loadSceneNow("Menu");
    engine.frame(kStep);
    UI_Handler::instance()->LoadLevel();
    EXPECT_TRUE(UI_Handler::instance()->loadingImage->activeSelf());
    // The time limit turns a load that never finishes into a result: the loop ends and sceneAfter
    // still says "Menu".
    for (double t = 0; t < maxSeconds && engine.sceneManager().activeSceneName() == "Menu"; t += kStep) engine.frame(kStep);
    run.sceneAfter = engine.sceneManager().activeSceneName();
    Settings::close();
    eng::Analytics::shutdown();
    eng::setDataDir("");
    return run;
}

TEST(Loading, OneBarFillsInAboutSixAndAHalfSecondsThenEndsAtOneHundred) {
    LoadRun r = load({true}, 0, 20);
    EXPECT_EQ(r.sceneAfter, "Gameplay");
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.frames.back(), std::vector<float>{100.0f});
    const double seconds = double(r.frames.size()) * kStep;
    // The bar gains 15 units a second and the fill ends near 98, so it takes 98 / 15, about 6.53
    // seconds, before the last step sets it to 100.
    EXPECT_NEAR(seconds, 98.0 / 15.0, 0.2) << "paced by time alone";
    // The bar only ever grows.
    for (size_t i = 1; i < r.frames.size(); ++i) EXPECT_GE(r.frames[i][0], r.frames[i - 1][0]);
}

TEST(Loading, EachBarIsFilledOneFrameInNAndAMissingBarStillTakesItsFrame) {
    LoadRun r = load({true, false, true}, 0, 40);
    EXPECT_EQ(r.sceneAfter, "Gameplay");
    // Bar 0 gains 15 x frame time once every three frames.
    const double seconds = double(r.frames.size()) * kStep;
    // With three entries, each gets a third of the frames, the missing one included: 3 x 6.53 is
    // about 19.6 seconds. Were the null entry skipped, it would be about 13.
    EXPECT_NEAR(seconds, 3 * 98.0 / 15.0, 0.3);
    EXPECT_EQ(r.frames.back()[0], 100.0f) << "the final pass starts with bar 0";
    EXPECT_EQ(r.frames.back()[1], -1.0f);
}

TEST(Loading, AlwaysRunsAFullPassAndEndsEvenWithoutBars) {
    // Starts beyond the point near 98 where a fill normally ends, so a sequence that checked
    // before filling would go straight to 100.
    LoadRun full = load({true, true}, 99, 5);
    EXPECT_EQ(full.sceneAfter, "Gameplay");
    // One fill pass (bar 0 past 99, below 100) comes before the final pass.
    bool filled = false;
    // A value strictly between 99 and 100 can come only from a fill step; a frame of 1/60 second,
    // for example, gives 99 + 15 / 60 = 99.25.
    for (auto& f : full.frames) filled = filled || (f[0] > 99.0f && f[0] < 100.0f);
    EXPECT_TRUE(filled);
    EXPECT_EQ(full.frames.back(), (std::vector<float>{100.0f, 100.0f}));

    // Nothing paces the fill without a first bar: the load goes through rather than hang.
    EXPECT_EQ(load({}, 0, 5).sceneAfter, "Gameplay");
    // A second bar doesn't help, because the fill is paced by the first entry alone.
    EXPECT_EQ(load({false, true}, 0, 5).sceneAfter, "Gameplay");
}

// The earlier tests use a bare handler; this one goes through the real menu, where the loading
// screen, the percentage text and the held scene change have to agree.
TEST(Loading, TheMenuLoadsGameplayBehindItsLoadingScreen) {
    MenuWorld w;
    w.enterLevel(0);
    EXPECT_EQ(w.click(kScreens + "TruckSelection/Stats/Select"), "");
    EXPECT_TRUE(w.active("MenuCanvas/Loading"));
    EXPECT_TRUE(w.active("MenuCanvas/TopBar/Coins")) << "the coin counter stays in sight";
    eng::Slider* bar = w.ui().loadingSlider.at(0).get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maxValue, 100.0f);
    w.seconds(3);
    // Three seconds at 15 units a second make 45. The tolerance of 1 allows for about four frames
    // at 60 a second.
    EXPECT_NEAR(bar->value(), 45.0f, 1.0f);
    // The text drops the fraction, so a bar at 44.9 reads 44%.
    EXPECT_EQ(w.text("MenuCanvas/Loading/Percent"), std::to_string(int(bar->value())) + "%");
    ASSERT_TRUE(w.ui().loading);
    EXPECT_FALSE(w.ui().loading->allowSceneActivation) << "held while the bars fill";
    EXPECT_EQ(w.engine.sceneManager().activeSceneName(), "MainMenu");
    // Brings the total to 7 seconds, past the 6.53 the fill needs.
    w.seconds(4);
    EXPECT_EQ(w.engine.sceneManager().activeSceneName(), "Gameplay");
    EXPECT_EQ(w.count(kGameplayOpened), 1);
    EXPECT_EQ(Level_Manager::levels, 0);
    EXPECT_EQ(Level_Manager::truck, 0);
}

} // namespace
} // namespace menu_test
