#pragma once
// Benchmarks that must start cold run copies of themselves; the copy prints one figure.
#include <cstdio>
#include <string>

namespace bench_support {

/// Runs `command` (its errors dropped) and reads the number it prints; negative when it printed none.
inline double childSeconds(const std::string& command) {
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return -1;
    double v = -1;
    if (std::fscanf(p, "%lf", &v) != 1) v = -1;
    if (pclose(p) != 0) v = -1;
    return v;
}

} // namespace bench_support
