// The objective kinds as level files place them: fields by name, the defaults data gives, and
// the problems a bad entry reports with its JSON pointer.
#include "content/levels/level_loader.h"
#include "content/levels/registrations.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/level/detect_trash_trigger.h"
#include "game/level/detect_trigger_parent.h"
#include "game/level/detect_trigger_tag.h"
#include "game/level/detect_trigger_tag_fail.h"
#include "game/level/detect_trigger_tag_speed.h"
#include "game/train/train_check_setter.h"
#include "game/train/train_checker.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using content::levels::LevelBuild;

// Places single activity entries through the level loader and checks the resulting components or
// the problems reported. Placer sets up an engine, a scene and a crate; its place() parses the
// entry, builds it as a list of one and returns the objects and problems as a Built. Good entries
// sit in a table that drives one parameterised test, each row bringing its own checks. Bad entries
// are compared with the first problem reported, and a last test probes how deep groups may nest.
// The objects belong to the scene, so a Placer has to outlive the Built it returned.
struct Built {
    std::vector<eng::Object*> objects;
    std::vector<std::string> problems;
};

// Builds one activity entry the way a level file's "activities" list does; a piece named
// "Crate" stands ready for trash zones.
struct Placer {
    eng::Engine engine;
    content::levels::LevelEntry entry{};
    eng::Object* crate = nullptr;
    // The scene must be loaded before objects are created in it. The crate gets a child so that a
    // row can check that tagging reaches below the top object. The log is cleared last, because
    // one row expects it to be empty after placing.
    Placer() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        content::levels::registerLevelContent();
        crate = eng::createObject("Crate");
        eng::createObject("Side", crate);
        eng::clearLog();
    }
    // The build is local, so its problem lines are copied out before it goes. Wrapping the entry
    // in an array of one makes every pointer start with /activities/0.
    Built place(const std::string& entryText) {
        LevelBuild b(*eng::activeScene(), 0, entry);
        b.file = "test.json";
        // Registers the crate under the name that a "trash" list refers to; "Barrel" is never
        // registered, which a bad entry relies on.
        b.named["Crate"] = crate;
        Built out;
        content::levels::buildActivityList(b, nlohmann::json::array({nlohmann::json::parse(entryText)}),
                                           "/activities", nullptr, true, out.objects);
        out.problems = b.problems.lines;
        return out;
    }
};

// Fetches the component from an entry that should have built cleanly. Problems are recorded as a
// failure without stopping, and anything but exactly one top-level object gives null, which is why
// many rows assert the result before using it.
template <class T>
T* only(const Built& b) {
    EXPECT_TRUE(b.problems.empty()) << (b.problems.empty() ? "" : b.problems[0]);
    if (b.objects.size() != 1) return nullptr;
    return b.objects[0]->getComponent<T>();
}

struct KindCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* entry;
    std::function<void(const Built&, Placer&)> check;
};

// Joined to the raw strings around it by literal concatenation. It ends in a comma, so another
// field must follow it or the entry is not valid JSON.
#define BOX R"("size": [6, 4, 6], )"

// Enum fields accept a name or a number: "speedSet" is matched by name, and 2 gives TurnLeftSet,
// counting from speedSet as 0.
const KindCase kCases[] = {
    {"SetterByRuleName", R"({"kind": "TrainCheckSetter", )" BOX R"("currentSet": "speedSet", "speedLimit": 12})",
     [](const Built& b, Placer&) {
         auto* s = only<TrainCheckSetter>(b);
         ASSERT_TRUE(s);
         EXPECT_EQ(s->currentSet, TrainSet::speedSet);
         EXPECT_EQ(s->speedLimit, 12);
         EXPECT_TRUE(s->HasDirection); // setters lead the way
         EXPECT_EQ(b.objects[0]->getComponent<eng::BoxCollider>()->size, glm::vec3(6, 4, 6));
     }},
    {"SetterByRuleNumber", R"({"kind": "TrainCheckSetter", )" BOX R"("currentSet": 2})",
     [](const Built& b, Placer&) { EXPECT_EQ(only<TrainCheckSetter>(b)->currentSet, TrainSet::TurnLeftSet); }},
    {"CheckerKeepsArrowsOff", R"({"kind": "TrainChecker", )" BOX R"("currentCheck": "TurnRightCheck"})",
     [](const Built& b, Placer&) {
         auto* c = only<TrainChecker>(b);
         ASSERT_TRUE(c);
         EXPECT_EQ(c->currentCheck, TrainChecks::TurnRightCheck);
         // The entry leaves HasDirection out, so this is the default for a checker, the reverse of
         // the setter's. The empty log shows that the default raises no warning either.
         EXPECT_FALSE(c->HasDirection);
         EXPECT_TRUE(eng::logLines().empty());
     }},
    // The mission chains' name for it is placed the same way.
    {"MissionNameForChecker", R"({"kind": "train_check", )" BOX R"("currentCheck": "StationStop"})",
     [](const Built& b, Placer&) { EXPECT_FALSE(only<TrainChecker>(b)->HasDirection); }},
    {"CheckerWithArrowsWarns", R"({"kind": "TrainChecker", )" BOX R"("HasDirection": true})",
     [](const Built& b, Placer&) {
         // The file's explicit value wins over the default. It is answered with a log warning
         // rather than a problem, since only() would fail on a problem.
         EXPECT_TRUE(only<TrainChecker>(b)->HasDirection);
         EXPECT_TRUE(eng::logContains("test.json: /activities/0/HasDirection: the arrows will point at this TrainChecker"));
     }},
    {"FailZoneKeepsArrowsOff", R"({"kind": "DetectTriggerTag_Fail", )" BOX R"("tagtoDetect": ["Player"]})",
     [](const Built& b, Placer&) {
         auto* z = only<DetectTriggerTag_Fail>(b);
         ASSERT_TRUE(z);
         EXPECT_FALSE(z->HasDirection);
         EXPECT_EQ(z->tagtoDetect, std::vector<std::string>{"Player"});
     }},
    {"StationStop", R"({"kind": "DetectTriggerTagSpeed", )" BOX R"("tagtoDetect": ["TrainEngine"], "HasElemental": false, "standStillSpeed": 3})",
     [](const Built& b, Placer&) {
         auto* s = only<DetectTriggerTagSpeed>(b);
         ASSERT_TRUE(s);
         EXPECT_FALSE(s->HasElemental);
         EXPECT_EQ(s->standStillSpeed, 3);
     }},
    {"TrashZoneTakesNamedPieces", R"({"kind": "DetectTrashTrigger", )" BOX R"("trash": ["Crate"]})",
     [](const Built& b, Placer& p) {
         auto* z = only<DetectTrashTrigger>(b);
         ASSERT_TRUE(z);
         ASSERT_EQ(z->trash.size(), 1u);
         EXPECT_EQ(z->trash[0].get(), p.crate);
         // Neither the tag nor the body was set when the crate was made; placing the zone brings
         // both, and the tag reaches the child too.
         EXPECT_EQ(p.crate->tag, "Trash");
         EXPECT_EQ(p.crate->child(0)->tag, "Trash");
         ASSERT_TRUE(p.crate->getComponent<eng::Rigidbody>());
         EXPECT_TRUE(p.crate->getComponent<eng::Rigidbody>()->isKinematic);
     }},
    {"GroupBuildsItsChildrenInOrder",
     R"({"kind": "DetectTriggerParent", )" BOX R"("children": [{"kind": "DetectTrigger", "name": "A", )" BOX
     R"("position": [0, 0, 10]}, {"kind": "DetectTriggerTag", "name": "B", )" BOX R"("tagtoDetect": ["Player"]}]})",
     [](const Built& b, Placer&) {
         ASSERT_TRUE(only<DetectTriggerParent>(b));
         eng::Object* g = b.objects[0];
         // The group alone is in the returned objects; its two entries hang beneath it in file
         // order, with nothing else added.
         ASSERT_EQ(g->childCount(), 2u);
         EXPECT_EQ(g->child(0)->name, "A");
         EXPECT_EQ(g->child(0)->transform.localPosition(), glm::vec3(0, 0, 10));
         EXPECT_TRUE(g->child(1)->getComponent<DetectTriggerTag>());
     }},
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, PlaceWithTheirFields) {
    // Declared before the result and alive until the check has run, because the check follows
    // pointers into this engine's scene.
    Placer p;
    const Built b = p.place(GetParam().entry);
    GetParam().check(b, p);
}

// The row's name replaces the default index, giving names such as
// Table/Kinds.PlaceWithTheirFields/StationStop.
INSTANTIATE_TEST_SUITE_P(Table, Kinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KindsBadEntries, NameTheFieldAndWhy) {
    struct Case {
        const char* entry;
        // The start of the expected line; where it ends at the colon, only the place is checked
        // and not the wording.
        const char* problem;
    } cases[] = {
        {R"({"kind": "TrainCheckSetter", )" BOX R"("currentSet": "Left"})",
         "test.json: /activities/0/currentSet: expected one of speedSet, TurnRightSet, TurnLeftSet, StationNear"},
        {R"({"kind": "TrainChecker", )" BOX R"("currentCheck": 7})",
         "test.json: /activities/0/currentCheck: expected one of speedCheck, TurnRightCheck, TurnLeftCheck, StationStop"},
        {R"({"kind": "TrainCheckSetter", )" BOX R"("speedLimit": -5})", "test.json: /activities/0/speedLimit: expected a number"},
        {R"({"kind": "TrainCheckSetter", )" BOX R"("speedlimit": 5})", "test.json: /activities/0/speedlimit:"},
        {R"({"kind": "DetectTriggerTag", )" BOX R"("tagtoDetect": "Player"})", "test.json: /activities/0/tagtoDetect:"},
        {R"({"kind": "DetectTriggerTagSpeed", )" BOX R"("HasElemental": 1})", "test.json: /activities/0/HasElemental:"},
        {R"({"kind": "DetectTrashTrigger", )" BOX R"("trash": ["Crate", "Barrel"]})",
         "test.json: /activities/0/trash/1: no piece is named \"Barrel\""},
        {R"({"kind": "DetectTriggerParent", )" BOX R"("children": []})", "test.json: /activities/0/children:"},
        {R"({"kind": "DetectTriggerParent", )" BOX R"("tagtoDetect": []})", "test.json: /activities/0/children:"},
        {R"({"kind": "DetectTriggerParent", )" BOX R"("children": [{"kind": "TrainChecker", )" BOX R"("currentCheck": "x"}]})",
         "test.json: /activities/0/children/0/currentCheck:"},
        {R"({"kind": "DetectTrigger"})", "test.json: /activities/0/size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Placer p;
        const Built b = p.place(c.entry);
        ASSERT_FALSE(b.problems.empty());
        // Only the first problem counts, so the order in which the loader reports matters here.
        // rfind returns 0 when the line starts with the text.
        EXPECT_EQ(b.problems[0].rfind(c.problem, 0), 0u) << b.problems[0];
    }
}

// A file never chooses how deep the loader recurses: groups nest a few levels, no more.
TEST(KindsBadEntries, GroupsNestedTooDeepAreAProblemNotACrash) {
    // Starts from a plain trigger and wraps it in one more group each time round, so nested(8) is
    // eight groups with the trigger inside the innermost.
    auto nested = [](int groups) {
        std::string e = R"({"kind": "DetectTrigger", "size": [6, 4, 6]})";
        for (int i = 0; i < groups; ++i) e = R"({"kind": "DetectTriggerParent", )" BOX R"("children": [)" + e + "]}";
        return e;
    };
    {
        Placer p;
        EXPECT_TRUE(p.place(nested(8)).problems.empty()) << "eight levels of groups are fine";
    }
    // 9 is the first depth past the limit; 20000 is deep enough that recursing without a limit
    // could exhaust the stack.
    for (int groups : {9, 20000}) {
        Placer p;
        const Built b = p.place(nested(groups));
        ASSERT_FALSE(b.problems.empty()) << groups;
        // Searched for anywhere in the line, as the pointer before it grows with the depth.
        EXPECT_NE(b.problems[0].find("groups nest at most 8 deep"), std::string::npos) << b.problems[0];
    }
}

} // namespace
