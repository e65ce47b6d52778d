// Data fields listed by name: set from JSON with a type check, and left alone when the value
// does not fit.
#include "engine/core/object.h"
#include "engine/render/color.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

enum class Mode : int { A = 0, B = 1 };

// Holds one field for each kind of value the setter is tested with. The defaults matter: a refused
// value must leave them as they were.
struct Fielded : eng::Behaviour<Fielded> {
    bool flag = false;
    int count = 1;
    float speedLimit = 10.0f;
    float gain = 1.0f;
    std::string name = "n";
    glm::vec3 offset{0.0f};
    eng::Color tint;
    std::vector<std::string> tags;
    Mode mode = Mode::A;
    // Each call ties a name to a member, and the order of the calls becomes fieldOrder, which is
    // why "flag" is expected first. The optional pair is a range that includes both ends, and the
    // refusal message quotes it.
    static void describe(eng::Ops<Fielded>& o) {
        o.field("flag", &Fielded::flag);
        o.field("count", &Fielded::count, {0, 10});
        o.field("speedLimit", &Fielded::speedLimit, {0, 200});
        o.field("gain", &Fielded::gain);
        o.field("name", &Fielded::name);
        o.field("offset", &Fielded::offset);
        o.field("tint", &Fielded::tint);
        o.field("tags", &Fielded::tags);
        // The range keeps the stored number to the two enumerators: 1 is accepted and 2 is
        // refused.
        o.field("mode", &Fielded::mode, {0, 1});
    }
};

TEST(FieldList, SetsEachTypeByNameAndSaysWhyAValueDoesNotFit) {
    using nlohmann::json;
    struct Case {
        const char* field;
        json value;
        std::string why; // "" = accepted
    };
    // The check goes by value as well as JSON type. An int field takes 3.0 because nothing is
    // lost, but not 3.5, while a bool field does not take 1 for true. Lists must fit as a whole:
    // one number among the tags refuses the entire list.
    const std::vector<Case> cases = {
        {"flag", true, ""},           {"flag", 1, "expected true or false"},
        {"count", 3, ""},             {"count", 3.0, ""},
        {"count", 3.5, "expected a whole number in 0..10"}, {"count", 11, "expected a whole number in 0..10"},
        {"speedLimit", 42.5, ""},     {"speedLimit", "fast", "expected a number in 0..200"},
        {"speedLimit", -1, "expected a number in 0..200"},
        // Beyond a float even without a range: it would read as infinity.
        {"gain", 3e38, ""},           {"gain", 1e39, "expected a number"},
        {"offset", {1e39, 0, 0}, "expected numbers"},
        {"name", "x", ""},            {"name", 5, "expected a string"},
        {"offset", {1, 2, 3}, ""},    {"offset", {1, 2}, "expected [x, y, z]"},
        {"tint", {1, 0.5, 0}, ""},    {"tint", {2, 0, 0}, "expected a colour [r, g, b] or [r, g, b, a] with channels in 0..1"},
        {"tags", {"Player", "Trash"}, ""}, {"tags", {"Player", 3}, "expected a list of strings"},
        {"mode", 1, ""},              {"mode", 2, "expected a whole number in 0..1"},
        {"nosuch", 1, "unknown field of Fielded"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps an accepted value from showing up in the comparison of
        // a later one.
        Fielded f;
        const Fielded before = f;
        EXPECT_EQ(f.setField(c.field, c.value), c.why) << c.field << " = " << c.value.dump();
        // Accepted cases are checked here just for the empty answer; three of the stored values
        // are read back after the loop.
        if (!c.why.empty()) {
            // A refused value changes nothing.
            EXPECT_EQ(f.count, before.count);
            EXPECT_EQ(f.speedLimit, before.speedLimit);
            EXPECT_EQ(f.gain, before.gain);
            EXPECT_EQ(f.offset, before.offset);
            EXPECT_EQ(f.tags, before.tags);
            EXPECT_EQ(f.tint.r, before.tint.r);
        }
    }
    Fielded f;
    // Two plain strings in braces make a JSON array. They would become an object only if each
    // element were itself a pair starting with a string.
    ASSERT_EQ(f.setField("tags", json{"Player", "Trash"}), "");
    ASSERT_EQ(f.setField("offset", json{1, 2, 3}), "");
    ASSERT_EQ(f.setField("mode", 1), "");
    EXPECT_EQ(f.tags, (std::vector<std::string>{"Player", "Trash"}));
    EXPECT_EQ(f.offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(f.mode, Mode::B);
    // Read back in the listed order.
    const auto& ops = Fielded::typeOps();
    EXPECT_EQ(ops.fieldOrder.front(), "flag");
    json out;
    // The getter found by name writes the member into the JSON value, so the vector comes back as
    // an array of three numbers, the same shape that setField accepts.
    ops.findField("offset")->get(f, out);
    EXPECT_EQ(out, json({1.0, 2.0, 3.0}));
}

} // namespace
