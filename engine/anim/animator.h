#pragma once
// Animation state machines. A controller (shared data, built by content) has layers of named
// states; a dotted name ("FadeInOut.FadeIn") names a state inside a group. Each state animates
// simple properties of its object or of descendants by path: opacity, a position offset, scale,
// colour, and two switches (a graphic's enabled flag, an object's active flag) so a state can
// hide its object at its end. Transitions fire on bool parameters and/or at an exit time; code
// can cross-fade to any state. Properties that no running state animates go back to the values
// they had when the animator first bound them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace eng {

enum class AnimProperty {
    Opacity,        ///< x: a CanvasGroup's alpha, else the graphic colour's alpha
    PositionOffset, ///< xyz added to the anchored position (UI) or local position (3D)
    Scale,          ///< xyz local scale
    Color,          ///< rgba colour of the graphic
    Enabled,        ///< x > 0.5: the graphic is enabled (switch; no blending)
    Active,         ///< x > 0.5: the object is active (switch; no blending)
};

struct AnimKey {
    float time = 0;  ///< seconds from the state's start
    glm::vec4 value{0};
};

struct AnimTrack {
    std::string path; ///< object below the animator's, "" = its own
    AnimProperty property = AnimProperty::Opacity;
    std::vector<AnimKey> keys;
    /// Linear between keys (switches hold the last key reached), clamped at both ends.
    glm::vec4 sample(float t) const;
};

struct AnimState {
    std::string name;
    float length = 1.0f; ///< seconds
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimTrack> tracks;

    /// Adds a track (builder style).
    AnimState& animate(AnimProperty p, std::vector<AnimKey> keys, std::string path = {});
};

struct AnimCondition {
    std::string parameter;
    bool value = true;
};

struct AnimTransition {
    std::string from; ///< "" = from any state (never to the state itself)
    std::string to;
    std::vector<AnimCondition> conditions;
    /// Normalised time of `from` after which it may fire; none = at once when the conditions hold.
    std::optional<float> exitTime;
    float duration = 0.25f; ///< cross-fade seconds
};

struct AnimLayer {
    std::string name = "Base Layer";
    std::string defaultState;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    float weight = 1.0f;

    /// Index of a state by full name, by name without this layer's prefix, or by a unique last part; -1 if none.
    int findState(std::string_view name) const;
    AnimState& addState(std::string name, float length, bool loop = false);
    AnimTransition& addTransition(std::string from, std::string to, std::vector<AnimCondition> when = {},
                                  float duration = 0.25f);
};

struct AnimatorController {
    std::string name;
    std::vector<AnimLayer> layers{AnimLayer{}};
    std::map<std::string, bool, std::less<>> bools; ///< parameters with their defaults
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour<Animator> {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> c) : controller(std::move(c)) {}
    Animator(const Animator& o) : Behaviour(o), controller(o.controller), updateMode(o.updateMode), speed(o.speed) {}

    std::shared_ptr<const AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1.0f;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    /// Cross-fades `layer` (-1 = 0) to `state` over `normalizedTransitionDuration` of the current
    /// state's length, starting the new state at `normalizedTimeOffset`.
    void crossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void crossFadeInFixedTime(std::string_view state, float seconds, int layer = -1);
    void play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    /// Back to the default states and parameters, animated properties to their bound values.
    void rebind();

    /// Full name of the layer's current state ("" when none).
    std::string currentState(int layer = 0) const;
    /// The state a cross-fade is going to, "" when none runs.
    std::string nextState(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    /// Time in the current state as a fraction of its length (grows past 1 when it has ended).
    float normalizedTime(int layer = 0) const;
    bool hasState(std::string_view state, int layer = 0) const;

    /// Advances by `dt` seconds and writes the properties (the animation system calls this).
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

private:
    struct Playing {
        int state = -1;
        float time = 0;
    };
    struct LayerRun {
        Playing current;
        Playing next;
        float fade = 0, fadeLength = 0;
        bool started = false;
    };
    struct Binding {
        Ref<Object> target;
        std::string path;
        AnimProperty property;
        glm::vec4 base{0}; ///< the value written when no state animates it
        glm::vec4 rest{0}; ///< position offsets: the resting position they add to
    };

    const AnimLayer* layerAt(int layer) const;
    /// The index of `state` on `layer` (clamped to 0 and up), with the layers started; -1 and a log line when there is none.
    int enterState(std::string_view state, int& layer, const AnimLayer*& L);
    void startDefaults();
    void bind();
    int bindingFor(const std::string& path, AnimProperty p) const;
    void apply(const Binding& b, glm::vec4 v) const;
    glm::vec4 read(const Object* o, AnimProperty p) const;
    bool conditionsHold(const AnimTransition& t) const;
    void beginTransition(int layer, int state, float seconds, float offsetSeconds);

    std::vector<LayerRun> runs_;
    std::map<std::string, bool, std::less<>> params_;
    std::vector<Binding> bindings_;
    std::uint64_t bindGeneration_ = 0; ///< bumped whenever bindings_ is rebuilt
    // Per-frame scratch of advance(), one entry per binding.
    std::vector<glm::vec4> values_, va_, vb_;
    std::vector<bool> switchSet_, ha_, hb_;
    bool bound_ = false;
    const AnimatorController* boundController_ = nullptr;
};

/// Advances every enabled animator after the frame update, in scaled or real time.
class AnimationSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Animation;
    void add(Animator* a);
    void remove(Animator* a);
    void afterUpdate() override;

private:
    std::vector<Animator*> animators_;
    std::vector<Animator*> snapshot_; ///< afterUpdate's copy of animators_
};

} // namespace eng
