#pragma once
// Keeps its object at the main camera's position and heading (level, never tilted), so a
// weather effect placed anywhere in a level falls where the player looks.
#include "engine/core/object.h"

namespace content {

class FollowMainCamera : public eng::Behaviour<FollowMainCamera> {
public:
    void lateUpdate() override;
};

} // namespace content
