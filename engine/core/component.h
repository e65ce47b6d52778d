#pragma once
// Components: the game's behaviour, attached to scene objects and called by the engine.
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/value.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace eng {

struct Color;

class Object;
class Transform;
class Collider;
class Scene;
class Engine;

/// Bounds of a numeric data field, inclusive.
struct FieldRange {
    double min = -1e300;
    double max = 1e300;
};

/// How a data field of C++ type T reads from and writes to a data file's JSON value.
/// `read` returns an empty string on success, else why the value does not fit ("expected a
/// number"). Specialised for bool, int, float, string, vec3, Color, lists of strings and enums
/// (read as their number); other layers may add their own types.
template <class T, class = void>
struct FieldCodec;

#define ENG_FIELD_CODEC(T)                                                                      \
    template <>                                                                                 \
    struct FieldCodec<T> {                                                                      \
        static std::string read(const nlohmann::json& j, T& out, const FieldRange& r);          \
        static void write(const T& v, nlohmann::json& out);                                     \
    }
ENG_FIELD_CODEC(bool);
ENG_FIELD_CODEC(int);
ENG_FIELD_CODEC(float);
ENG_FIELD_CODEC(std::string);
ENG_FIELD_CODEC(glm::vec3);
ENG_FIELD_CODEC(Color);
ENG_FIELD_CODEC(std::vector<std::string>);
ENG_FIELD_CODEC(std::vector<float>);
#undef ENG_FIELD_CODEC

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string read(const nlohmann::json& j, T& out, const FieldRange& r) {
        int v = 0;
        std::string why = FieldCodec<int>::read(j, v, r);
        if (why.empty()) out = static_cast<T>(v);
        return why;
    }
    static void write(const T& v, nlohmann::json& out) { FieldCodec<int>::write(static_cast<int>(v), out); }
};

/// One public data field of a component type, set and read by its name.
struct FieldInfo {
    std::function<std::string(Component&, const nlohmann::json&)> set; ///< "" or why the value does not fit
    std::function<void(const Component&, nlohmann::json&)> get;
};

/// The operations a component type offers by name (messages, delayed calls, "start by name"),
/// and its data fields by name (set from data files).
struct TypeOps {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Call = std::function<bool(Component&, const Value&)>;
    using Start = std::function<Co(Component&, const Value&, bool& ok)>;
    std::unordered_map<std::string, Call, Hash, std::equal_to<>> calls;
    std::unordered_map<std::string, Start, Hash, std::equal_to<>> sequences;
    std::unordered_map<std::string, FieldInfo, Hash, std::equal_to<>> fields;
    std::vector<std::string> fieldOrder; ///< field names in the order the type lists them

    const Call* findCall(std::string_view name) const {
        auto it = calls.find(name);
        return it == calls.end() ? nullptr : &it->second;
    }
    const Start* findSequence(std::string_view name) const {
        auto it = sequences.find(name);
        return it == sequences.end() ? nullptr : &it->second;
    }
    const FieldInfo* findField(std::string_view name) const {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    }
};

/// The per-frame hooks; a scene walks each hook's list, which holds only the components whose
/// type overrides that hook, so a component without frame work costs nothing per frame.
enum class FrameHook : uint8_t { FixedUpdate, Update, LateUpdate, Count };

class Component : public Identified {
public:
    Component() = default;
    Component(const Component& o) : Identified(o), enabled_(o.enabled_), frameHooks_(o.frameHooks_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object* object() const { return object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    bool destroyed() const { return pendingDestroy_; }

    // Hooks the engine calls. Creation runs once, when the object first takes part in the scene.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onApplicationPause(bool /*paused*/) {}

    virtual std::unique_ptr<Component> clone() const = 0;
    virtual const TypeOps& ops() const;
    /// The type's name as logged and dumped.
    virtual std::string_view typeName() const { return "Component"; }

    // Timed sequences owned by this component.
    CoHandle startCoroutine(Co co, std::string_view name = {});
    /// Starts a sequence the type lists by name; logs and returns an empty handle when it has none.
    CoHandle startCoroutine(std::string_view name, const Value& arg = {});
    void stopCoroutine(CoHandle h);
    void stopCoroutine(std::string_view name);
    void stopAllCoroutines();

    // Delayed calls of a named operation, in scaled seconds.
    void invoke(std::string_view name, float delaySeconds);
    void invokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name) const;

    /// Calls a named operation on this component; false when it has none or the argument does not fit.
    bool call(std::string_view name, const Value& arg = {});
    /// Sets a listed data field from a JSON value: "" on success, else why not ("unknown
    /// field", "expected a number").
    std::string setField(std::string_view name, const nlohmann::json& value);

    template <class T>
    T* getComponent() const;

private:
    friend class Object;
    friend class Scene;
    friend class Engine;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool activeAndEnabled_ = false;
    bool pendingDestroy_ = false;
    uint8_t frameHooks_ = 0xFF; // bit per FrameHook the type overrides (all, unless known)
    uint32_t liveSequences_ = 0;
    int32_t scriptIndex_ = -1; // position in the scene's component list
    int32_t hookIndex_[size_t(FrameHook::Count)] = {-1, -1, -1}; // positions in its hook lists
};

namespace detail {
// Whether T overrides a hook: naming `&T::update` finds Component's own unless T or a base
// between declares one. A hook T hides from view counts as overridden.
#define TANKLINE_OVERRIDES(T, hook)                                                                    \
    [] {                                                                                               \
        if constexpr (requires { &T::hook; })                                                          \
            return !std::is_same_v<decltype(&T::hook), void (Component::*)()>;                         \
        else                                                                                           \
            return true;                                                                               \
    }()
template <class T>
constexpr uint8_t frameHooksOf() {
    return uint8_t((TANKLINE_OVERRIDES(T, fixedUpdate) ? 1u << unsigned(FrameHook::FixedUpdate) : 0u) |
                   (TANKLINE_OVERRIDES(T, update) ? 1u << unsigned(FrameHook::Update) : 0u) |
                   (TANKLINE_OVERRIDES(T, lateUpdate) ? 1u << unsigned(FrameHook::LateUpdate) : 0u));
}
#undef TANKLINE_OVERRIDES
} // namespace detail

template <class Self>
class Ops {
public:
    explicit Ops(TypeOps& t) : t_(t) {}

    void op(std::string name, void (Self::*fn)()) {
        t_.calls[std::move(name)] = [fn](Component& c, const Value&) {
            (static_cast<Self&>(c).*fn)();
            return true;
        };
    }
    template <class A>
    void op(std::string name, void (Self::*fn)(A)) {
        t_.calls[name] = [fn, name](Component& c, const Value& v) {
            auto a = valueAs<A>(v);
            if (!a) {
                log("Operation " + name + " got an argument of the wrong type");
                return false;
            }
            (static_cast<Self&>(c).*fn)(*a);
            return true;
        };
    }
    void co(std::string name, Co (Self::*fn)()) {
        t_.sequences[std::move(name)] = [fn](Component& c, const Value&, bool& ok) {
            ok = true;
            return (static_cast<Self&>(c).*fn)();
        };
    }
    template <class A>
    void co(std::string name, Co (Self::*fn)(A)) {
        t_.sequences[name] = [fn, name](Component& c, const Value& v, bool& ok) {
            auto a = valueAs<A>(v);
            ok = bool(a);
            if (!a) {
                log("Sequence " + name + " got an argument of the wrong type");
                return Co{};
            }
            return (static_cast<Self&>(c).*fn)(*a);
        };
    }
    /// Lists a public data field so data files can set it by name.
    template <class F>
    void field(std::string name, F Self::*member, FieldRange range = {}) {
        t_.fieldOrder.push_back(name);
        t_.fields[std::move(name)] = FieldInfo{
            [member, range](Component& c, const nlohmann::json& j) {
                return FieldCodec<F>::read(j, static_cast<Self&>(c).*member, range);
            },
            [member](const Component& c, nlohmann::json& out) {
                FieldCodec<F>::write(static_cast<const Self&>(c).*member, out);
            }};
    }

private:
    TypeOps& t_;
};

namespace detail {
template <class T>
std::string_view shortTypeName() {
    std::string_view n = __PRETTY_FUNCTION__; // "... [with T = ns::Name; ...]"
    auto b = n.find("T = ");
    if (b == std::string_view::npos) return "Component";
    b += 4;
    auto e = n.find_first_of(";]", b);
    std::string_view full = n.substr(b, e - b);
    auto c = full.rfind("::");
    return c == std::string_view::npos ? full : full.substr(c + 2);
}
} // namespace detail

/// Base of every concrete component: copy-cloning and the named-operation table of `Self`.
/// A type lists its operations once in `static void describe(eng::Ops<Self>&)`.
/// `Base` is Component or an abstract engine component family (UI graphics, event triggers).
template <class Self, class Base = Component>
class Behaviour : public Base {
    static_assert(std::is_base_of_v<Component, Base>, "a behaviour's base is a component");
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    const TypeOps& ops() const override { return typeOps(); }
    std::string_view typeName() const override {
        static const std::string_view n = detail::shortTypeName<Self>();
        return n;
    }
    static const TypeOps& typeOps() {
        static const TypeOps t = [] {
            TypeOps tt;
            if constexpr (requires(Ops<Self>& o) { Self::describe(o); }) {
                Ops<Self> o(tt);
                Self::describe(o);
            }
            return tt;
        }();
        return t;
    }
};

} // namespace eng
