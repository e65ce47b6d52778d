#pragma once
// Frame time. A time scale of 0 is the pause: scaled time stops, real time goes on.
#include <cstdint>

namespace eng::Time {
float deltaTime();         // scaled seconds of this frame (the fixed step inside fixed updates)
float unscaledDeltaTime(); // real seconds of this frame
float timeScale();
void setTimeScale(float s); // negative values are clamped to 0
double time();              // scaled seconds since start
double unscaledTime();      // real seconds since start
float timeSinceLevelLoad(); // scaled seconds since the active scene loaded
uint64_t frameCount();
float fixedDeltaTime();
void setFixedDeltaTime(float s);
bool inFixedStep();
} // namespace eng::Time
