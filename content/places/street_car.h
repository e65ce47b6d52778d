#pragma once
// The city's cars: parked ones are part of a block's mesh; a few drive round its streets.
#include "content/model_kit.h"
#include "content/places/polyline.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <array>
#include <vector>

namespace content::places {

inline const std::array<eng::Color, 6> kCarPaints = {
    eng::Color::rgb8(180, 40, 40),  eng::Color::rgb8(40, 80, 160),  eng::Color::rgb8(230, 230, 226),
    eng::Color::rgb8(40, 42, 46),   eng::Color::rgb8(200, 170, 60), eng::Color::rgb8(90, 130, 90)};

/// A small car standing at `at` in `s`, nose towards `yawDegrees` (0 = +z).
void parkedCar(model::Shape& s, glm::vec3 at, float yawDegrees, eng::Color paint);

/// Drives its object round the closed `loop` (world space) at `speed`, in a lane `lane` to the
/// right of it; it waits while the player's vehicle stands close ahead.
class StreetCar : public eng::Behaviour<StreetCar> {
public:
    Polyline loop;
    float speed = 7.0f;
    float lane = 2.6f;
    float along = 0.0f; ///< how far round the loop

    void start() override;
    void update() override;

private:
    std::vector<float> at_; // distance round the loop at each point
    eng::ObjRef player_;
    int lookAgain_ = 0; // frames until the player is looked for again
};

/// A driving car on `loop`, starting `along` units round it.
eng::Object* buildStreetCar(eng::Object* parent, const Polyline& loop, float along, eng::Color paint);

} // namespace content::places
