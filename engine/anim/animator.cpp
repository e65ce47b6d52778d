/*
 * Plays keyframed states on objects and widgets, with layered state machines that cross-fade
 * between states. Bools and the play or crossFade calls steer a run record per layer;
 * AnimationSystem then advances the registered animators in afterUpdate. An advance first binds
 * track targets and remembers their unanimated values, next steps the machines and their
 * transitions, then blends the samples into one value per binding and writes these out last. The
 * write-out watches a generation counter, because handlers it triggers can rebuild the bindings
 * midway.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace eng {
namespace {
bool isSwitch(AnimProperty p) { return p == AnimProperty::Enabled || p == AnimProperty::Active; }
} // namespace

// Needs keys in rising time order, which animate() ensures. Times outside the keys hold the
// nearest end value, and a track without keys gives zero.
glm::vec4 AnimTrack::sample(float t) const {
    if (keys.empty()) return glm::vec4(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key later than t ends the segment. With keys 0 at 1 s and 10 at 3 s, t = 1.5
        // gives k = 0.25 and the value 2.5.
        if (t < keys[i].time) {
            const AnimKey& a = keys[i - 1];
            const AnimKey& b = keys[i];
            if (isSwitch(property)) return a.value;
            float span = b.time - a.time;
            float k = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * k;
        }
    }
    return keys.back().value;
}

AnimState& AnimState::animate(AnimProperty p, std::vector<AnimKey> k, std::string path) {
    std::sort(k.begin(), k.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    tracks.push_back({std::move(path), p, std::move(k)});
    return *this;
}

// Tries an exact name first, then the name with this layer's own prefix removed, then a dotted
// suffix that fits a single state. In a layer "Base", "Base.Run" finds "Run", and "Run" finds
// "Move.Run" unless another state also ends in ".Run". Returns -1 when nothing fits.
int AnimLayer::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    if (n.size() > name.size() + 1 && n.substr(0, name.size()) == name && n[name.size()] == '.') {
        std::string_view rest = n.substr(name.size() + 1);
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == rest) return int(i);
    }
    int found = -1;
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string& s = states[i].name;
        if (s.size() > n.size() && s.compare(s.size() - n.size(), n.size(), n) == 0 && s[s.size() - n.size() - 1] == '.') {
            if (found >= 0) return -1; // ambiguous
            found = int(i);
        }
    }
    return found;
}

AnimState& AnimLayer::addState(std::string n, float length, bool loop) {
    states.push_back({});
    AnimState& s = states.back();
    s.name = std::move(n);
    s.length = length;
    s.loop = loop;
    if (defaultState.empty()) defaultState = s.name;
    return s;
}

// Starts without an exit time. Listing order matters, since advance() takes the first transition
// that fits.
AnimTransition& AnimLayer::addTransition(std::string from, std::string to, std::vector<AnimCondition> when,
                                         float duration) {
    transitions.push_back({std::move(from), std::move(to), std::move(when), std::nullopt, duration});
    return transitions.back();
}

// ---- Animator ----------------------------------------------------------------------------------

const AnimLayer* Animator::layerAt(int layer) const {
    if (!controller || layer < 0 || size_t(layer) >= controller->layers.size()) return nullptr;
    return &controller->layers[size_t(layer)];
}

// Puts the layers at time 0 of their default states and resets the bools to the controller's
// defaults, so values from earlier setBool calls are lost. A default name that resolves to nothing
// leaves a negative state, which idles the layer.
void Animator::startDefaults() {
    runs_.assign(controller ? controller->layers.size() : 0, LayerRun{});
    for (size_t i = 0; i < runs_.size(); ++i) {
        runs_[i].current.state = controller->layers[i].findState(controller->layers[i].defaultState);
        runs_[i].started = true;
    }
    params_.clear();
    if (controller)
        for (const auto& [k, v] : controller->bools) params_[k] = v;
}

void Animator::setBool(std::string_view name, bool value) {
    if (controller && !controller->bools.count(name)) {
        log("Animator on " + (object() ? object()->name : std::string()) + ": no parameter \"" + std::string(name) +
            "\"");
        return;
    }
    // Must run before the store below: a later startDefaults would clear the bool just set.
    if (runs_.empty() && controller) startDefaults();
    params_[std::string(name)] = value;
}

bool Animator::getBool(std::string_view name) const {
    auto it = params_.find(name);
    if (it != params_.end()) return it->second;
    if (controller)
        if (auto d = controller->bools.find(name); d != controller->bools.end()) return d->second;
    return false;
}

// Cuts at once when the duration is zero or nothing is playing. Otherwise the current state stays
// the source; a fade already under way loses its target and starts again from 0.
void Animator::beginTransition(int layer, int state, float seconds, float offsetSeconds) {
    LayerRun& r = runs_[size_t(layer)];
    if (seconds <= 0 || r.current.state < 0) {
        r.current = {state, offsetSeconds};
        r.next = {};
        r.fadeLength = r.fade = 0;
        return;
    }
    r.next = {state, offsetSeconds};
    r.fade = 0;
    r.fadeLength = seconds;
}

// Shared entry check of play and the cross-fades: a negative layer becomes 0, and both layer and L
// are written back for the caller. Creates the run records on first use, since the callers go on
// to index them.
int Animator::enterState(std::string_view state, int& layer, const AnimLayer*& L) {
    if (layer < 0) layer = 0;
    L = layerAt(layer);
    int idx = L ? L->findState(state) : -1;
    if (idx < 0) {
        log("Animator on " + (object() ? object()->name : std::string()) + ": no state \"" + std::string(state) + "\"");
        return -1;
    }
    if (runs_.empty()) startDefaults();
    return idx;
}

void Animator::crossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
    const AnimLayer* L = nullptr;
    int idx = enterState(state, layer, L);
    if (idx < 0) return;
    const LayerRun& r = runs_[size_t(layer)];
    const AnimState* from = r.current.state >= 0 ? &L->states[size_t(r.current.state)] : nullptr;
    // The duration is a fraction of the state being left, or of the target if that has no length:
    // 0.25 out of a 2 s state fades for 0.5 s. The offset is a fraction of the target's length.
    const float base = from && from->length > 0 ? from->length : L->states[size_t(idx)].length;
    beginTransition(layer, idx, normalizedDuration * base, normalizedOffset * L->states[size_t(idx)].length);
}

void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer) {
    const AnimLayer* L = nullptr;
    int idx = enterState(state, layer, L);
    if (idx < 0) return;
    beginTransition(layer, idx, seconds, 0);
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    const AnimLayer* L = nullptr;
    int idx = enterState(state, layer, L);
    if (idx < 0) return;
    beginTransition(layer, idx, 0, normalizedTime * L->states[size_t(idx)].length);
}

void Animator::rebind() {
    // Undo the animation before dropping the bindings, because the next bind() reads its base
    // values from the targets and would otherwise take an animated pose for the resting one.
    // Switches are not restored.
    for (const Binding& b : bindings_)
        if (!isSwitch(b.property)) apply(b, b.base);
    bindings_.clear();
    // Tells an advance() that is busy writing that its values are outdated.
    ++bindGeneration_;
    bound_ = false;
    startDefaults();
}

std::string Animator::currentState(int layer) const {
    const AnimLayer* L = layerAt(layer);
    if (!L || size_t(layer) >= runs_.size()) {
        int d = L ? L->findState(L->defaultState) : -1;
        return d >= 0 ? L->states[size_t(d)].name : std::string();
    }
    int s = runs_[size_t(layer)].current.state;
    return s >= 0 ? L->states[size_t(s)].name : std::string();
}

std::string Animator::nextState(int layer) const {
    const AnimLayer* L = layerAt(layer);
    if (!L || size_t(layer) >= runs_.size()) return {};
    int s = runs_[size_t(layer)].next.state;
    return s >= 0 ? L->states[size_t(s)].name : std::string();
}

bool Animator::isInTransition(int layer) const {
    return size_t(layer) < runs_.size() && runs_[size_t(layer)].next.state >= 0;
}

float Animator::normalizedTime(int layer) const {
    const AnimLayer* L = layerAt(layer);
    if (!L || size_t(layer) >= runs_.size() || runs_[size_t(layer)].current.state < 0) return 0;
    const LayerRun& r = runs_[size_t(layer)];
    float len = L->states[size_t(r.current.state)].length;
    // Loops are not wrapped: 5 s into a 2 s loop gives 2.5. A state without length counts as
    // finished.
    return len > 0 ? r.current.time / len : 1.0f;
}

bool Animator::hasState(std::string_view state, int layer) const {
    const AnimLayer* L = layerAt(layer);
    return L && L->findState(state) >= 0;
}

// An empty condition list holds, so such a transition depends only on its states and exit time.
bool Animator::conditionsHold(const AnimTransition& t) const {
    for (const auto& c : t.conditions)
        if (getBool(c.parameter) != c.value) return false;
    return true;
}

int Animator::bindingFor(const std::string& path, AnimProperty p) const {
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].property == p && bindings_[i].path == path) return int(i);
    return -1;
}

// Captures the value to fall back on where no track applies. The component order must match
// apply(), CanvasGroup before Graphic, or one component would be read and another written.
glm::vec4 Animator::read(const Object* o, AnimProperty p) const {
    switch (p) {
    case AnimProperty::Opacity:
        if (auto* g = o->getComponent<CanvasGroup>()) return glm::vec4(g->alpha);
        if (auto* gr = o->getComponent<Graphic>()) return glm::vec4(gr->color.a);
        return glm::vec4(1);
    case AnimProperty::PositionOffset:
        return glm::vec4(0);
    case AnimProperty::Scale:
        return glm::vec4(o->transform.localScale(), 0);
    case AnimProperty::Color:
        if (auto* gr = o->getComponent<Graphic>()) return gr->color.vec4();
        return glm::vec4(1);
    case AnimProperty::Enabled:
        if (auto* gr = o->getComponent<Graphic>()) return glm::vec4(gr->enabled() ? 1.0f : 0.0f);
        return glm::vec4(1);
    case AnimProperty::Active:
        return glm::vec4(o->activeSelf() ? 1.0f : 0.0f);
    }
    return glm::vec4(0);
}

void Animator::bind() {
    bindings_.clear();
    ++bindGeneration_;
    boundController_ = controller.get();
    bound_ = true;
    if (!controller) return;
    for (const auto& layer : controller->layers)
        for (const auto& st : layer.states)
            for (const auto& tr : st.tracks) {
                if (bindingFor(tr.path, tr.property) >= 0) continue;
                // An empty path is the animator's own object. A path that finds nothing gets no
                // binding, and advance() then skips its tracks.
                Object* target = tr.path.empty() ? object() : object()->find(tr.path);
                if (!target) {
                    log("Animator on " + object()->name + ": no object \"" + tr.path + "\" for state " + st.name);
                    continue;
                }
                Binding b{Ref<Object>(target), tr.path, tr.property, read(target, tr.property), glm::vec4(0)};
                // Remember where the target stood at bind time; offsets are added to this rather
                // than to the current position, so they do not pile up from frame to frame.
                if (tr.property == AnimProperty::PositionOffset) {
                    if (auto* rt = target->getComponent<RectTransform>())
                        b.rest = glm::vec4(rt->anchoredPosition, 0, 0);
                    else
                        b.rest = glm::vec4(target->transform.localPosition(), 0);
                }
                bindings_.push_back(std::move(b));
            }
}

void Animator::apply(const Binding& b, glm::vec4 v) const {
    Object* o = b.target.get();
    if (!o) return;
    switch (b.property) {
    case AnimProperty::Opacity:
        if (auto* g = o->getComponent<CanvasGroup>()) g->alpha = v.x;
        else if (auto* gr = o->getComponent<Graphic>()) gr->color.a = v.x;
        break;
    case AnimProperty::PositionOffset:
        if (auto* rt = o->getComponent<RectTransform>()) rt->anchoredPosition = glm::vec2(b.rest) + glm::vec2(v);
        else o->transform.setLocalPosition(glm::vec3(b.rest) + glm::vec3(v));
        break;
    case AnimProperty::Scale:
        o->transform.setLocalScale(glm::vec3(v));
        break;
    case AnimProperty::Color:
        if (auto* gr = o->getComponent<Graphic>()) gr->color = Color::fromVec4(v);
        break;
    case AnimProperty::Enabled:
        if (auto* gr = o->getComponent<Graphic>()) gr->setEnabled(v.x > 0.5f);
        break;
    case AnimProperty::Active:
        o->setActive(v.x > 0.5f);
        break;
    }
}

void Animator::advance(float dt) {
    if (!controller) return;
    // Comparing the controller pointer catches a controller swapped at run time, whose tracks need
    // their own bindings.
    if (!bound_ || boundController_ != controller.get()) {
        bind();
        if (runs_.size() != controller->layers.size()) startDefaults();
    }
    if (runs_.size() != controller->layers.size()) startDefaults();
    dt *= speed;

    // Step the state machines.
    for (size_t li = 0; li < runs_.size(); ++li) {
        const AnimLayer& L = controller->layers[li];
        LayerRun& r = runs_[li];
        if (r.current.state < 0) continue;
        r.current.time += dt * L.states[size_t(r.current.state)].speed;
        if (r.next.state >= 0) {
            r.next.time += dt * L.states[size_t(r.next.state)].speed;
            r.fade += dt;
            if (r.fade >= r.fadeLength) {
                // Keep the time the target already gathered during the fade, so its motion carries
                // on without a jump.
                r.current = r.next;
                r.next = {};
                r.fade = r.fadeLength = 0;
            }
        }
        if (r.next.state >= 0) continue; // a running cross-fade is not interrupted
        const std::string& cur = L.states[size_t(r.current.state)].name;
        const float len = L.states[size_t(r.current.state)].length;
        const float norm = len > 0 ? r.current.time / len : 1.0f;
        for (const auto& t : L.transitions) {
            // An empty source means any state but the target. The index check below repeats this,
            // because t.to may be a short or prefixed name that differs from cur yet resolves to
            // the same state.
            const bool fromHere = t.from == cur || (t.from.empty() && t.to != cur);
            if (!fromHere || !conditionsHold(t)) continue;
            // With length 2 s and exit time 0.75 the transition opens at 1.5 s; norm is not
            // wrapped, so it stays open in later loops.
            if (t.exitTime && norm < *t.exitTime) continue;
            int to = L.findState(t.to);
            if (to < 0 || (t.from.empty() && to == r.current.state)) continue;
            beginTransition(int(li), to, t.duration, 0);
            break;
        }
    }

    // Sample: every bound property starts from its default and each layer blends over it.
    // Scratch kept across frames: a steady animation allocates nothing.
    const size_t nb = bindings_.size();
    std::vector<glm::vec4>& values = values_;
    std::vector<bool>& switchSet = switchSet_;
    values.resize(nb);
    switchSet.assign(nb, false);
    for (size_t i = 0; i < nb; ++i) values[i] = bindings_[i].base;
    // Loops wrap, so 2.5 s in a 1 s loop samples at 0.5 s; other states hold their end.
    auto stateTime = [](const AnimState& s, float t) {
        if (s.loop && s.length > 0) return std::fmod(std::max(t, 0.0f), s.length);
        return std::clamp(t, 0.0f, std::max(s.length, 0.0f));
    };
    for (size_t li = 0; li < runs_.size(); ++li) {
        const AnimLayer& L = controller->layers[li];
        const LayerRun& r = runs_[li];
        if (r.current.state < 0) continue;
        const AnimState& a = L.states[size_t(r.current.state)];
        const AnimState* b = r.next.state >= 0 ? &L.states[size_t(r.next.state)] : nullptr;
        const float w = b && r.fadeLength > 0 ? std::clamp(r.fade / r.fadeLength, 0.0f, 1.0f) : 0.0f;
        std::vector<glm::vec4>&va = va_, &vb = vb_;
        std::vector<bool>&ha = ha_, &hb = hb_;
        // va and vb may keep stale numbers from earlier layers and frames; only entries flagged in
        // ha and hb count.
        va.resize(nb);
        vb.resize(nb);
        ha.assign(nb, false);
        hb.assign(nb, false);
        for (const auto& tr : a.tracks)
            if (int i = bindingFor(tr.path, tr.property); i >= 0) {
                va[size_t(i)] = tr.sample(stateTime(a, r.current.time));
                ha[size_t(i)] = true;
            }
        if (b)
            for (const auto& tr : b->tracks)
                if (int i = bindingFor(tr.path, tr.property); i >= 0) {
                    vb[size_t(i)] = tr.sample(stateTime(*b, r.next.time));
                    hb[size_t(i)] = true;
                }
        for (size_t i = 0; i < bindings_.size(); ++i) {
            const bool sw = isSwitch(bindings_[i].property);
            // The layer weight does not apply to switches; a higher layer that has one simply
            // overrides the lower.
            if (sw) {
                // Switches follow the state being faded to as soon as it has them.
                if (hb[i]) values[i] = vb[i], switchSet[i] = true;
                else if (ha[i]) values[i] = va[i], switchSet[i] = true;
                continue;
            }
            if (!ha[i] && !hb[i] && li > 0) continue; // upper layers only touch what they animate
            // A side without this track blends with the base: fading from opacity 0 to a state
            // without an opacity track, with base 1 and w 0.25, gives 0.25.
            glm::vec4 from = ha[i] ? va[i] : bindings_[i].base;
            glm::vec4 to = b ? (hb[i] ? vb[i] : bindings_[i].base) : from;
            glm::vec4 layerValue = from + (to - from) * w;
            // The bottom layer ignores its weight; upper ones move the result toward their value,
            // so 1 below, 0 above and weight 0.5 give 0.5.
            values[i] = li == 0 ? layerValue : values[i] + (layerValue - values[i]) * L.weight;
        }
    }
    // Writing a switch runs handlers (its own object switched off) that may rebind this
    // animator: its bindings are then new, and the values computed here belong to the old ones.
    const std::uint64_t generation = bindGeneration_;
    for (size_t i = 0; i < nb && generation == bindGeneration_; ++i) {
        // A switch that no playing state animates is left alone, so other code can set it.
        if (isSwitch(bindings_[i].property) && !switchSet[i]) continue;
        apply(bindings_[i], values[i]);
    }
}

void Animator::onEnable() {
    // Coming back on starts over from the default states, as a freshly shown widget should.
    startDefaults();
    Engine::current().system<AnimationSystem>().add(this);
}

void Animator::onDisable() {
    // At shutdown the engine or the system may be gone before this object.
    if (Engine::exists())
        if (auto* s = Engine::current().findSystem<AnimationSystem>()) s->remove(this);
}

void AnimationSystem::add(Animator* a) {
    // A second entry would advance the animator twice a frame.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::remove(Animator* a) { std::erase(animators_, a); }

void AnimationSystem::afterUpdate() {
    const float scaled = Time::deltaTime(), real = Time::unscaledDeltaTime();
    // A snapshot (advancing can switch animators on or off), kept to reuse its storage.
    std::vector<Animator*>& list = snapshot_;
    list.assign(animators_.begin(), animators_.end());
    for (Animator* a : list) {
        // An earlier advance may have removed, even destroyed, this animator, so look it up by
        // pointer before touching it. Ones added meanwhile wait for the next pass.
        if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
        if (!a->isActiveAndEnabled()) continue;
        a->advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? real : scaled);
    }
}

} // namespace eng
