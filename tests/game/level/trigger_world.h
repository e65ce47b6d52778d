#pragma once
// A small level for driving objective triggers by hand: a level manager with an objective
// marker, two direction arrows, an audio manager on the silent output and (optionally) a
// player's train whose fields the checks read and write. Contacts are delivered by calling the
// trigger hooks with a tagged collider; time runs with engine frames.
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/audio/audio_manager.h"
#include "game/level/detect_trigger.h"
#include "engine/storage/settings.h"
#include "game/level/directional_arrow.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace trigger_test {

inline constexpr double kFrame = 1.0 / 60.0;

struct TriggerWorld {
    struct Options {
        bool manager = true;
        bool audio = true;
        bool marker = true;
        bool train = true;
    };

    std::unique_ptr<eng::Engine> engine;
    Level_Manager* lm = nullptr;
    eng::Object* marker = nullptr;
    std::vector<DirectionalArrow*> arrows;
    Train* train = nullptr;
    std::vector<std::string> events; ///< "<trigger> done", one per completion event
    Level_Changer* flow_ = nullptr;

    TriggerWorld() : TriggerWorld(Options{}) {}
    explicit TriggerWorld(Options o) {
        eng::AudioSystem::setDefaultOutput(eng::optionsFor(eng::AudioOutputKind::Silent));
        engine = std::make_unique<eng::Engine>();
        engine->sceneManager().registerScene("Level", 0, nullptr);
        engine->loadSceneNow("Level");
        eng::clearLog();
        if (!o.manager) return;
        lm = eng::createObject("LevelManager")->addComponent<Level_Manager>();
        if (o.marker) {
            marker = eng::createObject("Marker");
            marker->setActive(false);
            lm->Elemental = marker;
        }
        for (int i = 0; i < 2; ++i) {
            eng::Object* a = eng::createObject("Arrow" + std::to_string(i));
            a->setActive(false);
            arrows.push_back(a->addComponent<DirectionalArrow>());
            lm->directionalArrow.emplace_back(arrows.back());
        }
        if (o.audio) {
            eng::Object* a = eng::createObject("Audio");
            a->addComponent<eng::AudioSource>();
            auto* am = a->addComponent<AudioManager>();
            // Each checker sound plays ten voices, so one count tells both sounds apart.
            am->gameSounds.push_back({"Checkpoint", clip("chime")});
            for (int i = 0; i < 10; ++i) am->gameSounds.push_back({"Checkpoint_Checker", clip("gong")});
            lm->audio = am;
        }
        if (o.train) {
            // Only the fields matter: the train's object stays off, so it never drives.
            eng::Object* t = eng::createObject("Train");
            t->setActive(false);
            train = t->addComponent<Train>();
            lm->playerTrain = train;
        }
    }
    ~TriggerWorld() {
        engine.reset();
        if (flow_) eng::Settings::close();
        eng::AudioSystem::setDefaultOutput({});
    }

    /// The level flow, which shows the level's result two seconds after the level ends.
    Level_Changer* flow() {
        if (!flow_) {
            eng::Settings::openInMemory();
            flow_ = eng::createObject("LevelFlow")->addComponent<Level_Changer>();
        }
        return flow_;
    }

    static eng::AudioClipPtr clip(const char* name) {
        return eng::AudioClip::create(name, std::vector<float>(8000 * 60, 0.1f), 1, 8000); // a minute long
    }

    /// A trigger of type T on its own object (a trigger box), its completion event recorded.
    template <class T>
    T* trigger(const std::string& name, glm::vec3 pos = {}, eng::Object* parent = nullptr, bool active = true) {
        eng::Object* o = eng::createObject(name, parent);
        o->setActive(false);
        o->transform.setPosition(pos);
        o->addComponent<eng::BoxCollider>(glm::vec3(4.0f), glm::vec3(0.0f), true);
        T* t = o->addComponent<T>();
        t->CompleteEvent.add([this, name] { events.push_back(name + " done"); });
        if (active) o->setActive(true);
        return t;
    }
    /// A vehicle's collider with `tag`.
    eng::Collider* vehicle(const std::string& tag, glm::vec3 pos = {}) {
        eng::Object* o = eng::createObject(tag + "Vehicle");
        o->tag = tag;
        o->transform.setPosition(pos);
        return o->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
    }

    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }

    int voices() { return engine->system<eng::AudioSystem>().device().voiceCount(); }
    int checkpointSounds() { return voices() % 10; }
    int checkerSounds() { return voices() / 10; }
    bool levelEnded() const { return lm && lm->levelEndClaimed(); }
    bool arrowsOn() const {
        for (auto* a : arrows)
            if (!a->object()->activeSelf()) return false;
        return !arrows.empty();
    }
    bool arrowsAt(const eng::Object* target) const {
        for (auto* a : arrows)
            if (a->target.get() != target) return false;
        return !arrows.empty();
    }
};

} // namespace trigger_test
