#pragma once
// Helpers on scene objects, transforms and positions.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>

struct _ClassExtensions {
    template <class T>
    static void My_Print(const T&) {}
    static bool IsNull(const eng::Object* g) { return g == nullptr; }
    static bool IsNull(const eng::Component* c) { return c == nullptr; }
    static bool CompareName(const eng::Object& g, std::string_view name) { return g.name == name; }
    static void SetParent(eng::Object& g, eng::Object* parent) { g.setParent(parent); }
    /// Destroys every direct child (at the end of the frame).
    static void DestroyChildren(eng::Object& parent);
    /// Makes every direct child of `from` a child of `to`.
    static void MoveChildren(eng::Object& from, eng::Object& to);
    /// Bit n set when physics collisions between `layer` (-1: the object's own) and layer n are not ignored.
    static std::uint32_t GetLayerCollisionMask(const eng::Object& g, int layer = -1);
    static void ResetTransform(eng::Object& g);
    static void SetPositionX(eng::Object& g, float value);
    static void SetPositionY(eng::Object& g, float value);
    static void SetPositionZ(eng::Object& g, float value);
    /// The point of the line through `pointOnLine` along `lineDirection` nearest to `point`; a
    /// zero direction leaves `pointOnLine` itself.
    static glm::vec3 NearestPointOnLine(glm::vec3 lineDirection, glm::vec3 point, glm::vec3 pointOnLine,
                                        bool isNormalized = false);
    static void SetTransparency(eng::Image* image, float p_transparency);
};
