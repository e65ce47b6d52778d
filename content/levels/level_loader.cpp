/*
 * Turns a level's layout JSON into scene objects and, through the same code, checks the shipped
 * levels. Work flows through one LevelBuild: each section of the document is built in turn, entry
 * by entry, and what goes wrong is added to its problems instead of thrown, so one run can report
 * several mistakes. The names, routes, spawns and activity lists gathered on the way are what the
 * mission script is wired from, which is why the script comes last and only when no problem was
 * found. If there is any problem at the end, the objects are destroyed and those lists emptied.
 */
#include "content/levels/level_loader.h"

#include "content/levels/json_read.h"
#include "content/levels/kind_registry.h"
#include "content/levels/level_source.h"
#include "content/levels/piece_registry.h"
#include "content/levels/registrations.h"
#include "engine/paths/waypoints.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "game/level/level_manager.h"

#include <memory>

namespace content::levels {

namespace {

using nlohmann::json;

// Keys of an entry that the loader reads itself; every other key is a setting of the piece or a
// field of the kind's component.
bool poseKey(const std::string& k) { return k == "position" || k == "rotation" || k == "yaw"; }

// Fills the placement from an entry. It keeps a pointer to the entry, so the JSON document has to
// outlive the placement. Each later read stands before "&& ok", so it runs even after a failed one
// and a bad position does not hide a bad rotation.
bool readPose(LevelBuild& b, const json& e, const std::string& ptr, Placement& p) {
    p.pointer = ptr;
    p.entry = &e;
    bool ok = readKey(b.problems, b.file, e, ptr, "position", p.position, false, {-100000, 100000});
    // Both keys write into p.rotation, yaw into its y alone, so with both given one would silently
    // overwrite the other.
    if (e.contains("rotation") && e.contains("yaw")) {
        b.fail(ptr + "/yaw", "give either rotation or yaw, not both");
        return false;
    }
    ok = readKey(b.problems, b.file, e, ptr, "rotation", p.rotation, false, {-3600, 3600}) && ok;
    ok = readKey(b.problems, b.file, e, ptr, "yaw", p.rotation.y, false, {-3600, 3600}) && ok;
    return ok;
}

// Counts an entry against the level's budget of pieces; false once it is spent.
bool countPiece(LevelBuild& b, const std::string& ptr) {
    // The entry is counted before it is built, so one that fails later has still used up its
    // place.
    return b.spend(ptr, b.budget.pieces, 1, LevelBudget::kPieces, "pieces");
}

// What the built entry's effects may hold at once, against the level's particle budget.
bool countParticles(LevelBuild& b, const std::string& ptr, const eng::Object* o) {
    // Called once the entry is built, because the emitters to add up exist only then. Two emitters
    // of 200 and 50 particles spend 250; an entry without emitters spends nothing.
    double n = 0;
    for (const auto* e : o->getComponentsInChildren<eng::ParticleEmitter>(true)) n += e->maxParticles;
    return n == 0 || b.spend(ptr, b.budget.particles, n, LevelBudget::kParticles, "particles");
}

void place(eng::Object* o, const Placement& p) {
    o->transform.setLocalPosition(p.position);
    o->transform.setLocalEulerAngles(p.rotation);
}

// Gives the object its optional name. Names share one map over all sections of the layout, so an
// activity cannot take the name of a piece. False means a duplicate only; a missing or empty name
// is fine and leaves the object's own name.
bool nameObject(LevelBuild& b, const json& e, const std::string& ptr, eng::Object* o) {
    std::string name;
    if (!readKey(b.problems, b.file, e, ptr, "name", name, false) || name.empty()) return true;
    if (b.named.count(name)) {
        b.fail(ptr + "/name", "the name \"" + name + "\" is taken");
        return false;
    }
    o->name = name;
    b.named[name] = o;
    return true;
}

// Builds one piece through its registered builder. Null means the entry was refused; the caller
// carries on with the next one.
eng::Object* buildPiece(LevelBuild& b, const json& e, const std::string& ptr, eng::Object* parent) {
    if (!expectShape(b.problems, b.file, e, ptr, false) || !countPiece(b, ptr)) return nullptr;
    std::string name;
    if (!readKey(b.problems, b.file, e, ptr, "piece", name, true)) return nullptr;
    const PieceBuilder* builder = pieces().find(name);
    if (!builder) {
        b.fail(ptr + "/piece", "unknown piece \"" + name + "\"");
        return nullptr;
    }
    Placement p;
    if (!readPose(b, e, ptr, p)) return nullptr;
    // The keys handled here count as read from the start. The builder adds the ones it takes, and
    // whatever is left over after the build is reported as unknown, so a builder that reads a key
    // without marking it makes valid files fail.
    p.read = {"piece", "name", "position", "rotation", "yaw"};
    // Remembered to tell whether the builder gave its own reason; the general message is added
    // only when it did not.
    const size_t before = b.problems.lines.size();
    eng::Object* o = (*builder)(b, parent, p);
    if (!o) {
        // Past a spent budget every further piece is refused, and that was said once.
        if (b.problems.lines.size() == before && b.budget.spent.empty())
            b.fail(ptr, "the piece \"" + name + "\" could not be built");
        return nullptr;
    }
    place(o, p);
    countParticles(b, ptr, o);
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!p.read.count(it.key())) b.fail(ptr + "/" + it.key(), "unknown setting of the piece \"" + name + "\"");
    // The result can be dropped: a duplicate name has left a problem, and that alone makes
    // buildLevelLayout discard the level.
    nameObject(b, e, ptr, o);
    return o;
}

// Builds a section of pieces. A missing section is allowed, and a refused piece does not stop
// those after it. `out` may be null when the caller has no use for the roots; only the trains are
// collected.
void buildPieces(LevelBuild& b, const json& doc, const char* key, eng::Object* parent, std::vector<eng::Object*>* out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    const std::string ptr = std::string("/") + key;
    if (!expectShape(b.problems, b.file, *it, ptr, true)) return;
    for (size_t i = 0; i < it->size(); ++i)
        if (eng::Object* o = buildPiece(b, (*it)[i], ptr + "/" + std::to_string(i), parent); o && out) out->push_back(o);
}

// An activity or a failure zone: an object with a trigger box standing on its position, the
// kind's component and its fields set by name.
eng::Object* buildActivity(LevelBuild& b, const json& e, const std::string& ptr, eng::Object* parent, bool activeByDefault) {
    if (!expectShape(b.problems, b.file, e, ptr, false) || !countPiece(b, ptr)) return nullptr;
    std::string kind;
    if (!readKey(b.problems, b.file, e, ptr, "kind", kind, true)) return nullptr;
    // A marker is a bare named and placed object: it has no builder, box or component, so the
    // registry is not asked for it.
    const bool marker = kind == "marker";
    const KindBuilder* builder = marker ? nullptr : kinds().find(kind);
    if (!marker && !builder) {
        b.fail(ptr + "/kind", "unknown kind \"" + kind + "\"");
        return nullptr;
    }
    Placement p;
    if (!readPose(b, e, ptr, p)) return nullptr;
    // The section decides the default, and the entry's own "active" overrides it.
    bool active = activeByDefault;
    glm::vec3 size{4.0f, 4.0f, 4.0f};
    std::string tag;
    bool ok = readKey(b.problems, b.file, e, ptr, "active", active, false);
    ok = readKey(b.problems, b.file, e, ptr, "tag", tag, false) && ok;
    // Required for a real kind, whose trigger box needs it. On a marker it is not read, and the
    // loop over the marker's keys reports it as a setting.
    if (!marker) ok = readKey(b.problems, b.file, e, ptr, "size", size, true, {0.05, 10000}) && ok;
    if (!ok) return nullptr;

    // From here on a failing return leaves the object under its parent; buildLevelLayout removes
    // it with the whole layout.
    eng::Object* o = eng::createObject(marker ? "Marker" : kind, parent);
    // Set before any component is added, so that nothing wakes on an entry that starts switched
    // off.
    o->setActive(active);
    place(o, p);
    if (!tag.empty()) o->tag = tag;
    if (!nameObject(b, e, ptr, o)) return nullptr;
    if (marker) {
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!poseKey(it.key()) && it.key() != "kind" && it.key() != "name" && it.key() != "active" && it.key() != "tag")
                b.fail(ptr + "/" + it.key(), "a marker has no settings");
        return o;
    }
    // The box's centre is raised by half its height so that it stands on the position: with a
    // height of 4 at y = 2 it reaches from 2 to 6.
    o->addComponent<eng::BoxCollider>(size, glm::vec3(0.0f, size.y * 0.5f, 0.0f), true);
    const size_t before = b.problems.lines.size();
    eng::Component* c = (*builder)(b, o, p);
    if (!c) {
        if (b.problems.lines.size() == before && b.budget.spent.empty())
            b.fail(ptr + "/kind", "the kind \"" + kind + "\" could not be built");
        return nullptr;
    }
    countParticles(b, ptr, o);
    // What neither the loader nor the kind's builder took is handed to the component by name.
    // setField answers with a reason when it refuses, and that is reported at the key's own
    // pointer.
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        if (poseKey(k) || k == "kind" || k == "name" || k == "active" || k == "tag" || k == "size") continue;
        if (p.read.count(k)) continue; // the kind's builder took it
        if (std::string why = c->setField(k, *it); !why.empty()) b.fail(ptr + "/" + k, why);
    }
    return o;
}

void buildActivities(LevelBuild& b, const json& doc, const char* key, eng::Object* parent, bool activeByDefault,
                     std::vector<eng::Object*>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    buildActivityList(b, *it, std::string("/") + key, parent, activeByDefault, out);
}

// Spawn points are an object keyed by name, not a list: the key "truck" gives an object
// "Spawn_truck" and the entry b.spawns["truck"]. A bad one is skipped and the rest are still read.
void buildSpawns(LevelBuild& b, const json& doc, eng::Object* parent) {
    auto it = doc.find("spawns");
    if (it == doc.end()) return;
    if (!expectShape(b.problems, b.file, *it, "/spawns", false)) return;
    for (auto s = it->begin(); s != it->end(); ++s) {
        const std::string ptr = "/spawns/" + s.key();
        if (!expectShape(b.problems, b.file, *s, ptr, false)) continue;
        rejectUnknownKeys(b.problems, b.file, *s, ptr, {"position", "rotation", "yaw"}, "a spawn point");
        Placement p;
        if (!readPose(b, *s, ptr, p)) continue;
        eng::Object* o = eng::createObject("Spawn_" + s.key(), parent);
        place(o, p);
        b.spawns[s.key()] = o;
    }
}

void buildRoutes(LevelBuild& b, const json& doc, eng::Object* parent) {
    auto it = doc.find("routes");
    if (it == doc.end()) return;
    if (!expectShape(b.problems, b.file, *it, "/routes", true)) return;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& r = (*it)[i];
        const std::string ptr = "/routes/" + std::to_string(i);
        if (!expectShape(b.problems, b.file, r, ptr, false)) continue;
        rejectUnknownKeys(b.problems, b.file, r, ptr, {"name", "loop", "points"}, "a route");
        std::string name;
        bool loop = false;
        if (!readKey(b.problems, b.file, r, ptr, "name", name, true)) continue;
        // A bad "loop" is recorded but does not end the route, so its points are still checked in
        // the same run.
        readKey(b.problems, b.file, r, ptr, "loop", loop, false);
        // The name is the key under which others find the route; addMissionScript looks for
        // "train".
        if (b.routes.count(name)) {
            b.fail(ptr + "/name", "the route \"" + name + "\" is listed twice");
            continue;
        }
        auto pts = r.find("points");
        if (pts == r.end() || !pts->is_array() || pts->size() < 2) {
            b.fail(ptr + "/points", "expected a list of at least two points");
            continue;
        }
        std::vector<glm::vec3> points(pts->size(), glm::vec3(0.0f));
        // Points (0,0,0), (30,0,0) and (30,0,40) make 30 + 40 = 70 units; a loop adds the closing
        // leg of 50, 120 in all.
        double length = 0;
        for (size_t k = 0; k < pts->size(); ++k) {
            const std::string why = eng::FieldCodec<glm::vec3>::read((*pts)[k], points[k], {-100000, 100000});
            if (!why.empty()) b.fail(ptr + "/points/" + std::to_string(k), why);
            if (k > 0) length += glm::distance(points[k - 1], points[k]);
        }
        if (loop) length += glm::distance(points.back(), points.front());
        // Spent before any waypoint object is made, so a route over the budget creates nothing.
        if (!b.spend(ptr + "/points", b.budget.railLength, length, LevelBudget::kRailLength, "units of route")) continue;
        eng::Object* ro = eng::createObject("Route_" + name, parent);
        for (size_t k = 0; k < points.size(); ++k)
            eng::createObject("Waypoint" + std::to_string(k), ro)->transform.setLocalPosition(points[k]);
        auto* c = ro->addComponent<eng::WaypointContainer>();
        c->loop = loop;
        b.routes[name] = c;
    }
}

} // namespace

// Public so that kinds holding further activities can build their own lists with it, passing the
// nested pointer. A failed entry is left out of `out`, which shifts the indices after it;
// checkShape can still match them to the file because the script is added only when no problem
// exists.
void buildActivityList(LevelBuild& b, const json& list, const std::string& ptr, eng::Object* parent,
                       bool activeByDefault, std::vector<eng::Object*>& out) {
    if (!expectShape(b.problems, b.file, list, ptr, true)) return;
    for (size_t i = 0; i < list.size(); ++i)
        if (eng::Object* o = buildActivity(b, list[i], ptr + "/" + std::to_string(i), parent, activeByDefault))
            out.push_back(o);
}

bool buildLevelLayout(LevelBuild& b) {
    // Comes first, since the lookups of pieces, kinds and shapes below depend on the registries
    // being filled.
    registerLevelContent();
    b.file = b.entry.layout;
    std::string why;
    auto text = readLevelFile(b.file, why);
    if (!text) {
        b.fail("", why);
        return false;
    }
    auto doc = parseJson(*text, b.file, b.problems);
    if (!doc) return false;
    if (!expectShape(b.problems, b.file, *doc, "", false)) return false;
    rejectUnknownKeys(b.problems, b.file, *doc, "",
                      {"terrain", "pieces", "spawns", "routes", "activities", "failZones", "trains", "messages"},
                      "a level layout");
    readKey(b.problems, b.file, *doc, "", "messages", b.messages, false);

    eng::Object* layout = eng::createObject("Layout", b.env);
    // Without a terrain root, ground and layout are one object. The cleanup loop then meets it
    // twice, which is why it asks whether it was already destroyed.
    eng::Object* ground = b.terrain ? eng::createObject("Layout", b.terrain) : layout;
    buildPieces(b, *doc, "terrain", ground, nullptr);
    buildPieces(b, *doc, "pieces", layout, nullptr);
    buildSpawns(b, *doc, layout);
    buildRoutes(b, *doc, layout);
    buildPieces(b, *doc, "trains", layout, &b.parkedTrains);
    // Activities start switched off, failure zones switched on.
    buildActivities(b, *doc, "activities", layout, false, b.activities);
    buildActivities(b, *doc, "failZones", layout, true, b.failZones);

    // The script takes over the activities, parked trains, messages and the train route, so these
    // must be complete. Adding it can itself record problems, hence the second test after it. An
    // unknown shape is reported against the catalogue, where the shape is written.
    if (b.problems.empty()) {
        if (const MissionShape* shape = missionShape(b.entry.shape)) addMissionScript(b, *shape);
        else if (const ScriptBuilder* script = kinds().findScript(b.entry.shape)) (*script)(b);
        else
            b.problems.add(kCatalogueFile, "/levels/" + std::to_string(b.levelIndex) + "/shape",
                           "no mission script for the shape \"" + b.entry.shape + "\"");
    }
    if (b.problems.empty()) return true;
    // Nothing of a broken level stays in the scene.
    for (eng::Object* o : {layout, ground})
        if (o && !o->destroyed()) eng::destroy(o);
    // These lists hold plain pointers into the objects just destroyed, so they must not outlive
    // them.
    b.activities.clear();
    b.failZones.clear();
    b.spawns.clear();
    b.routes.clear();
    b.named.clear();
    b.parkedTrains.clear();
    b.messages.clear();
    return false;
}

LevelProblems checkLevels() {
    LevelProblems out;
    LevelCatalogue cat = readCatalogue();
    out.append(cat.problems);
    out.append(readRoster());
    // Levels are built only on a sound catalogue and roster; otherwise one mistake there would
    // show up again in the levels that rely on it.
    if (!out.empty()) return out;
    for (int i = 0; i < int(cat.levels.size()); ++i) {
        // A scratch scene that never runs: its root stays off, so no component wakes.
        eng::Scene scratch("LevelCheck", -1);
        eng::Object* root = scratch.createObject("Check");
        root->setActive(false);
        // A new build for each level: budgets, names and problems start afresh, and a broken level
        // does not stop the check of the next.
        LevelBuild b(scratch, i, cat.levels[size_t(i)]);
        b.env = scratch.createObject("Env", root);
        b.terrain = scratch.createObject("Terrain", root);
        buildLevelLayout(b);
        out.append(b.problems);
    }
    return out;
}

} // namespace content::levels
