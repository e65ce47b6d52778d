#pragma once
// Table cases are named by their own `name`: readable, and the same from build to build.
#include <gtest/gtest.h>

#include <string>

namespace test_support {
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };
} // namespace test_support
