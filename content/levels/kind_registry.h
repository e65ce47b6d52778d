#pragma once
// Activity kinds and mission scripts by name. A kind adds its component to an activity object
// that already has its trigger box, and the loader sets the component's listed data fields from
// the entry by name. A mission script of a shape ("L1".."L5") is added to the level's
// environment once every activity is built.
#include "content/levels/level_build.h"

#include <functional>
#include <map>
#include <string>

namespace content::levels {

/// Adds the kind's component(s) to `obj` and returns the one whose fields the entry sets.
using KindBuilder = std::function<eng::Component*(LevelBuild& b, eng::Object* obj, const Placement& p)>;
/// Adds the mission script to `b.env`, wired to the activities, spawns and routes of `b`.
using ScriptBuilder = std::function<void(LevelBuild& b)>;

class KindRegistry {
public:
    void add(std::string kind, KindBuilder builder);
    /// The usual kind: a component of type T with fields set by name.
    template <class T>
    void add(std::string kind) {
        add(std::move(kind), [](LevelBuild&, eng::Object* o, const Placement&) -> eng::Component* {
            return o->addComponent<T>();
        });
    }
    /// Another name for a kind registered before, built the same way (false when there is none).
    bool alias(std::string kind, std::string_view existing);
    const KindBuilder* find(std::string_view kind) const;
    std::vector<std::string> names() const;

    void addScript(std::string shape, ScriptBuilder builder);
    const ScriptBuilder* findScript(std::string_view shape) const;
    bool hasScript(std::string_view shape) const { return findScript(shape) != nullptr; }

private:
    std::map<std::string, KindBuilder, std::less<>> kinds_;
    std::map<std::string, ScriptBuilder, std::less<>> scripts_;
};

/// The kinds and scripts of this process (filled once by the registration list).
KindRegistry& kinds();

} // namespace content::levels
