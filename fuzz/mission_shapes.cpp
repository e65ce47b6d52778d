// The shapes file: any bytes as shapes.json.
#include "content/levels/shape_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto list = content::levels::parseShapes(std::string(reinterpret_cast<const char*>(data), size));
    // A shape that reads cleanly never points past its own activities or messages.
    for (const MissionShape& s : list.shapes)
        for (const ShapeStep& step : s.steps) {
            if (step.activity < 0 || size_t(step.activity) >= s.activities.size()) __builtin_trap();
            for (const ShapeAction& a : step.then)
                if (a.what == ShapeAction::Do::Message && a.value >= s.messages) __builtin_trap();
        }
    return 0;
}
