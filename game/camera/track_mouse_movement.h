#pragma once
// A marker scenes carry; it has no behaviour of its own.
#include "engine/core/object.h"

class TrackMouseMovement : public eng::Behaviour<TrackMouseMovement> {};
