/*
 * Turns a loosely typed argument into the parameter type a receiver asks for. The target type
 * picks one branch at compile time, and that branch tests the alternatives it accepts by exact
 * type. When none matches, as with an argument that was never set, control falls to the empty
 * optional at the end, which callers must tell apart from a converted null.
 */
#pragma once
// The one argument a named operation, message or "start by name" may carry.
#include "engine/core/handle.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace eng {

using Value = std::variant<std::monostate, bool, int, float, std::string, glm::vec3, Ref<Object>, Ref<Component>>;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

/// Converts a message argument to the type an operation takes; empty when it cannot.
template <class A>
std::optional<A> valueAs(const Value& v) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, Value>) {
        return v;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto p = std::get_if<bool>(&v)) return *p;
        if (auto p = std::get_if<int>(&v)) return *p != 0;
    } else if constexpr (std::is_same_v<D, int>) {
        if (auto p = std::get_if<int>(&v)) return *p;
        if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
    } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
        if (auto p = std::get_if<float>(&v)) return static_cast<D>(*p);
        // An int widens to a floating type, but the int branch above takes no float, so 2.5 is
        // never cut to 2.
        if (auto p = std::get_if<int>(&v)) return static_cast<D>(*p);
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto p = std::get_if<std::string>(&v)) return *p;
    } else if constexpr (std::is_same_v<D, glm::vec3>) {
        if (auto p = std::get_if<glm::vec3>(&v)) return *p;
    } else if constexpr (std::is_same_v<D, Ref<Object>>) {
        if (auto p = std::get_if<Ref<Object>>(&v)) return *p;
    } else if constexpr (std::is_same_v<D, Object*>) {
        // A null object still counts as converted: the optional is filled and holds nullptr.
        if (auto p = std::get_if<Ref<Object>>(&v)) return p->get();
    } else if constexpr (IsRef<D>::value) {
        if (auto p = std::get_if<Ref<Component>>(&v)) {
            auto r = D::from(*p);
            // A reference whose component is null passes on as a null of the wanted type; a live
            // component of another type gives the empty result.
            if (r || !p->get()) return r;
        }
    } else if constexpr (std::is_pointer_v<D>) {
        using T = std::remove_pointer_t<D>;
        if (auto p = std::get_if<Ref<Component>>(&v)) {
            T* t = dynamic_cast<T*>(p->get());
            if (t || !p->get()) return t;
        }
    }
    return std::nullopt;
}

} // namespace eng
