/*
 * Turns the shapes JSON into MissionShape values, reporting problems by file and JSON path and
 * reading on where it can instead of stopping at the first. parseShapes fills one shape at a time:
 * name and start, then activities, then the message count, then steps. That order matters, because
 * readSteps and readAction check their numbers against the activities and messages already stored
 * in the shape. The helpers may leave a shape half filled after reporting a problem, since
 * parseShapes then keeps it out of the result.
 */
#include "content/levels/shape_file.h"

#include "content/levels/json_read.h"
#include "content/levels/level_source.h"

#include <set>

namespace content::levels {
namespace {

struct KindName {
    const char* name;
    ActivityKind kind;
};
constexpr KindName kKinds[] = {{"marker", ActivityKind::Marker},
                               {"destination", ActivityKind::Destination},
                               {"route_point", ActivityKind::RoutePoint},
                               {"station_stop", ActivityKind::StationStop}};

struct ActionName {
    const char* name;
    ShapeAction::Do what;
};
constexpr ActionName kActions[] = {{"on", ShapeAction::Do::SwitchOn},
                                   {"message", ShapeAction::Do::Message},
                                   {"coins", ShapeAction::Do::Coins},
                                   {"truck", ShapeAction::Do::ToTruck},
                                   {"end", ShapeAction::Do::End}};

void readActivities(LevelProblems& p, const std::string& file, const nlohmann::json& e, const std::string& at,
                    MissionShape& s) {
    std::vector<std::string> names;
    if (!readKey(p, file, e, at, "activities", names, true)) return;
    if (names.empty()) p.add(file, at + "/activities", "expected at least one activity");
    for (size_t i = 0; i < names.size(); ++i) {
        const KindName* k = nullptr;
        for (const KindName& c : kKinds)
            if (names[i] == c.name) k = &c;
        // An unknown kind is reported but takes no slot, so the activities after it move down by
        // one. With marker, bogus, destination only two are stored, and a step that waits for 2 is
        // then reported as well.
        if (k) s.activities.push_back(k->kind);
        else p.add(file, at + "/activities/" + std::to_string(i), "expected marker, destination, route_point or station_stop");
    }
}

// An action is an object of one key: what it does and its number.
void readAction(LevelProblems& p, const std::string& file, const nlohmann::json& j, const std::string& at,
                const MissionShape& s, std::vector<ShapeAction>& out) {
    if (!expectShape(p, file, j, at, false)) return;
    // Exactly one key is required because only the first entry is looked at below: an empty object
    // has none to look at, and a second key would be ignored without a word.
    if (j.size() != 1) return p.add(file, at, "expected one of on, message, coins, truck, end with its number");
    const std::string key = j.begin().key();
    const ActionName* a = nullptr;
    for (const ActionName& c : kActions)
        if (key == c.name) a = &c;
    if (!a) return p.add(file, at + "/" + key, "expected one of on, message, coins, truck, end");
    int v = 0;
    // The range starts at 0 for the sake of the size_t cast below, where a negative number would
    // turn into a huge index. Coins and the end score share the same upper limit.
    if (!readKey(p, file, j, at, a->name, v, true, {0, 1000000})) return;
    const bool activity = a->what == ShapeAction::Do::SwitchOn || a->what == ShapeAction::Do::ToTruck;
    // Only "on" and "truck" refer to an activity by index, counted from 0: with three activities,
    // 2 passes and 3 is refused. This comes before the marker check, so kindOf is asked only about
    // an activity that exists.
    if (activity && size_t(v) >= s.activities.size())
        return p.add(file, at + "/" + key, "no activity " + std::to_string(v) + " in this shape");
    if (a->what == ShapeAction::Do::ToTruck && s.kindOf(v) != ActivityKind::Marker)
        return p.add(file, at + "/" + key, "the truck is placed at a marker");
    // Messages are numbered from 0, so a shape with 2 messages accepts 0 and 1.
    if (a->what == ShapeAction::Do::Message && v >= s.messages)
        return p.add(file, at + "/" + key, "no message " + std::to_string(v) + " in this shape");
    // Reached only when the checks above passed, so a step's list holds just the accepted actions,
    // in file order.
    out.push_back({a->what, v});
}

void readSteps(LevelProblems& p, const std::string& file, const nlohmann::json& e, const std::string& at,
               MissionShape& s) {
    auto steps = e.find("steps");
    if (steps == e.end()) return p.add(file, at + "/steps", "missing");
    if (!expectShape(p, file, *steps, at + "/steps", true)) return;
    bool ends = false;
    for (size_t k = 0; k < steps->size(); ++k) {
        const std::string sp = at + "/steps/" + std::to_string(k);
        const nlohmann::json& j = (*steps)[k];
        if (!expectShape(p, file, j, sp, false)) continue;
        rejectUnknownKeys(p, file, j, sp, {"wait", "then"}, "a step");
        ShapeStep step;
        if (readKey(p, file, j, sp, "wait", step.activity, true, {0, 1000000})) {
            if (size_t(step.activity) >= s.activities.size())
                p.add(file, sp + "/wait", "no activity " + std::to_string(step.activity) + " in this shape");
            else if (s.kindOf(step.activity) == ActivityKind::Marker)
                p.add(file, sp + "/wait", "a marker is never done: a step waits for a trigger");
        }
        // "then" is optional; a step without it waits for its activity and adds no actions.
        auto then = j.find("then");
        if (then != j.end() && expectShape(p, file, *then, sp + "/then", true))
            for (size_t i = 0; i < then->size(); ++i)
                readAction(p, file, (*then)[i], sp + "/then/" + std::to_string(i), s, step.then);
        // Looks at accepted actions only, so a refused "end" also brings up the "no step ends the
        // level" problem. An "end" in whichever step is enough; it need not be in the last one.
        for (const ShapeAction& a : step.then) ends = ends || a.what == ShapeAction::Do::End;
        s.steps.push_back(std::move(step));
    }
    if (!ends) p.add(file, at + "/steps", "no step ends the level");
}

} // namespace

ShapeList parseShapes(const std::string& text, const std::string& file) {
    ShapeList l;
    LevelProblems& p = l.problems;
    auto doc = parseJson(text, file, p);
    if (!doc || !expectShape(p, file, *doc, "", false)) return l;
    rejectUnknownKeys(p, file, *doc, "", {"shapes"}, "the shapes file");
    auto list = doc->find("shapes");
    if (list == doc->end()) {
        p.add(file, "/shapes", "missing");
        return l;
    }
    if (!expectShape(p, file, *list, "/shapes", true)) return l;
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        const std::string at = "/shapes/" + std::to_string(i);
        if (!expectShape(p, file, e, at, false)) continue;
        rejectUnknownKeys(p, file, e, at, {"name", "start", "activities", "messages", "steps"}, "a shape");
        // Problems added from here on drop the shape; the comparison with this count at the end of
        // the loop decides.
        const size_t before = p.lines.size();
        MissionShape s;
        // The insert runs last, so an empty name or "free" is never claimed. The first shape to
        // use a name keeps it, even if that shape is dropped later, and a second one is reported.
        if (readKey(p, file, e, at, "name", s.name, true) && (s.name.empty() || s.name == "free" || !names.insert(s.name).second))
            p.add(file, at + "/name", "expected a name of its own (\"free\" is the shapeless level's)");
        std::string start;
        if (readKey(p, file, e, at, "start", start, true) && start != "truck" && start != "train")
            p.add(file, at + "/start", "expected \"truck\" or \"train\"");
        // Whatever is not "train", a missing start included, counts as a truck mission, so the
        // marker check below applies to it too.
        s.train = start == "train";
        readActivities(p, file, e, at, s);
        if (!s.train && s.kindOf(0) != ActivityKind::Marker)
            p.add(file, at + "/activities/0", "a truck mission starts at a marker");
        // Has to be read before the steps, whose message actions are checked against this count.
        readKey(p, file, e, at, "messages", s.messages, true, {1, 1000});
        readSteps(p, file, e, at, s);
        if (p.lines.size() == before) l.shapes.push_back(std::move(s));
    }
    return l;
}

ShapeList readShapes() { return readParsed<ShapeList>(kShapesFile, parseShapes); }

} // namespace content::levels
