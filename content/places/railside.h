#pragma once
// What stands beside a railway line: signals along it and level crossings where roads meet it,
// their barriers coming down while a train is near.
#include "content/places/polyline.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace eng {
class Object;
}

namespace content::places {

/// Signals beside `line` every `spacing` units (on its right), and a level crossing wherever one
/// of `roads` crosses it; all in `parent`'s space.
void buildRailside(eng::Object* parent, const Polyline& line, const std::vector<Polyline>& roads, float spacing = 320.0f);

/// Lowers the crossing's barrier arms while a locomotive is within `reach`, raises them after.
class LevelCrossing : public eng::Behaviour<LevelCrossing> {
public:
    std::vector<eng::ObjRef> arms; ///< pivots turned about their z: 0 lowered, 80 raised
    float reach = 70.0f;
    float lowered = 0.0f; ///< 0 raised .. 1 down

    void update() override;

private:
    eng::ObjRef engine_;
    int lookAgain_ = 0;
    bool placed_ = false; // the arms stand as `lowered` says
};

} // namespace content::places
