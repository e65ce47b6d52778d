// A virtual axis or button read by a name the input does not have is said once, not read as
// nothing in silence.
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

size_t linesNaming(std::string_view name) {
    const auto& lines = eng::logLines();
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(name) != std::string::npos; }));
}

TEST(InputNames, AnUnknownNameIsLoggedOnceAndKnownOnesNever) {
    eng::Input::reset();
    eng::clearLog();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(eng::Input::getAxis("Vertcal"), 0.0f);
        EXPECT_FALSE(eng::Input::getButton("Jmup"));
        EXPECT_FALSE(eng::Input::getButtonDown("Horn"));
        eng::Input::setTouchAxis("Steer", 1.0f);
        for (auto axis : {eng::axes::Vertical, eng::axes::Horizontal, eng::axes::MouseX, eng::axes::MouseY})
            eng::Input::getAxis(axis);
        for (auto button : {eng::buttons::Jump, eng::buttons::Fire1, eng::buttons::Mount, eng::buttons::Pause})
            eng::Input::getButtonDown(button);
    }
    for (const char* name : {"\"Vertcal\"", "\"Jmup\"", "\"Horn\"", "\"Steer\""}) EXPECT_EQ(linesNaming(name), 1u) << name;
    EXPECT_EQ(linesNaming("Input: no"), 4u) << "the known names are never reported";
    // A button the autopilot or a script holds by a name of its own is not unknown.
    eng::Input::setButtonOverride("Winch", true);
    eng::Input::beginFrame(1.0f / 60);
    eng::Input::getButtonDown("Winch");
    EXPECT_EQ(linesNaming("\"Winch\""), 0u);
    eng::Input::reset();
}

} // namespace
