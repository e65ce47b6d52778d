#pragma once
// What a farm machine currently is: a harvester, a bare tractor, or the implement it carries.
#include <cstdint>

enum class MachineType : int32_t {
    Harvestor_Wheat = 0,
    Harvestor_Corn = 1,
    Watering_Machine = 2,
    Spraying_Machine = 3,
    Plowing_Machine = 4,
    Plaining_Machine = 5,
    Seeding_Machine = 6,
    Trolly = 7,
    Tractor = 8,
    None = 9,
};

/// The six implements a tractor mounts, Watering_Machine to Trolly.
constexpr bool isImplement(MachineType t) {
    return t >= MachineType::Watering_Machine && t <= MachineType::Trolly;
}
