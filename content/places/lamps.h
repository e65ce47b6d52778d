#pragma once
// Lamps of the places: their poles and heads are part of a piece's own mesh, and a `Lamp` at each
// head says where it is. A mood with its lamps lit gives every head a glow and the ground below
// a pool of warm light; by day nothing of that is built.
#include "content/model_kit.h"
#include "engine/core/component.h"

namespace content::places {

class Lamp : public eng::Behaviour<Lamp> {
public:
    float drop = 6.0f;   ///< from the head down to the surface it lights
    float radius = 7.0f; ///< of its pool of light
};

/// Marks a lamp head at `head` (in `root`'s space).
eng::Object* lampAt(eng::Object* root, glm::vec3 head, float drop, float radius = 7.0f);

/// A street lamp standing at `foot` in `s` (the space of `root`): a pole `height` tall whose arm
/// reaches over the road towards `armYawDegrees` (0 = +z), and its head marked under `root`.
void streetLamp(model::Shape& s, eng::Object* root, glm::vec3 foot, float armYawDegrees, float height = 6.5f);

/// Lights every lamp under `root`: glowing heads (one mesh, drawn in one go) and, per piece, one
/// mesh of soft pools on the ground.
void lightLamps(eng::Object* root);

/// Headlights on a vehicle: two glowing lamps at `lamp` and (-x, y, z) of it, in the vehicle's
/// space (none when `lampBoxes` is false: the model's own glow), and a fading beam on the ground
/// `groundY` ahead of them, `length` long.
void headlights(eng::Object* vehicle, glm::vec3 lamp, float groundY, bool lampBoxes, float length = 22.0f);

/// Makes the faces of `model`'s meshes painted `lampColour` glow (a vehicle's own lamps); false
/// when it has none.
bool glowFacesOf(eng::Object* model, eng::Color lampColour);

/// The pools' warm colour at the centre (alpha: how strongly they light the ground).
eng::Color lampLightColor();

} // namespace content::places
