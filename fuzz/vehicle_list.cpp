// The vehicles file: any bytes as vehicles.json.
#include "content/levels/vehicle_list.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto list = content::levels::parseVehicles(std::string(reinterpret_cast<const char*>(data), size));
    // What reads cleanly is served: every entry has what a carousel and a model builder read.
    for (const auto* kind : {&list.trucks, &list.trains})
        for (const auto& v : *kind)
            if (v.unlockKey.empty() || v.model.empty() || v.price < 0) __builtin_trap();
    return 0;
}
