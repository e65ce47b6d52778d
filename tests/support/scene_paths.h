#pragma once
// Reading and pressing a test world's active scene by object path, as a player (or a script)
// would. A world derives from ScenePaths<World> and has `engine` and `frame()`.
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

#include <string>

namespace testing_support {

template <class World>
struct ScenePaths {
    eng::Object* find(const std::string& path) {
        eng::Scene* s = world().engine.sceneManager().activeScene();
        return s ? s->find(path) : nullptr;
    }
    bool active(const std::string& path) {
        eng::Object* o = find(path);
        return o && o->activeInHierarchy();
    }
    /// Presses a button by path, then lets a frame run; returns why it could not be pressed.
    std::string click(const std::string& path) {
        eng::Object* o = find(path);
        if (!o) return "no object at " + path;
        std::string err = eng::UiSystem::get().click(o);
        world().frame();
        return err;
    }
    std::string text(const std::string& path) {
        eng::Object* o = find(path);
        eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

private:
    World& world() { return static_cast<World&>(*this); }
};

} // namespace testing_support
