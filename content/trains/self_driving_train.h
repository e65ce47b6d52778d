#pragma once
// A self-driving train as a piece: a locomotive that loops a route by itself at a fixed speed,
// with its tank wagons coupled behind. Nothing in the game starts or steers it.
#include <glm/vec3.hpp>

#include <vector>

namespace eng {
class Object;
}
class TrainPath;

namespace content::trains {

/// Train `index`'s model with `wagons` tank wagons under `parent`, looping `circuit` at `speed`
/// route units per second from its first waypoint.
eng::Object* buildSelfDrivingTrain(int index, eng::Object* parent, TrainPath* circuit, int wagons, float speed);

/// A closed circuit: a rectangle of `width` (x) by `length` (z) centred on the origin with bends
/// of `radius`, counter-clockwise seen from above, from the middle of its west side. Waypoints
/// every few units along the bends, so an engine chasing them stays on the track.
std::vector<glm::vec3> roundedLoop(float width, float length, float radius);

/// A circuit object under `parent` (waypoints as its children, a looping container and its
/// TrainPath) through `points`, which are in `parent`'s space.
TrainPath* buildCircuit(eng::Object* parent, const std::vector<glm::vec3>& points);
/// Railway track round `circuit` under `parent` (drawn at the circuit's world positions).
eng::Object* buildCircuitTrack(eng::Object* parent, const TrainPath& circuit);

} // namespace content::trains
