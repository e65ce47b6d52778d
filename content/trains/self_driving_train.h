#pragma once
// A self-driving train as a piece: a locomotive that loops a route by itself at a fixed speed,
// with its tank wagons coupled behind. Nothing in the game starts or steers it.
namespace eng {
class Object;
}
class TrainPath;

namespace content::trains {

/// Train `index`'s model with `wagons` tank wagons under `parent`, looping `circuit` at `speed`
/// route units per second from its first waypoint.
eng::Object* buildSelfDrivingTrain(int index, eng::Object* parent, TrainPath* circuit, int wagons, float speed);

} // namespace content::trains
