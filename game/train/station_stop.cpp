/*
 * Turns a locomotive collider entering the volume into one onTrainArrived call.
 */
#include "game/train/station_stop.h"

#include "engine/physics/collider.h"

void StationStop::onTriggerEnter(eng::Collider& other) {
    if (other.tag() == "TrainEngine") onTrainArrived.invoke();
}
