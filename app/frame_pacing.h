#pragma once
// When the window loop starts its next frame where no vsync paces it (software GL on a virtual
// display, a driver that refuses a swap interval): on a fixed grid of frame periods, so that a
// sleep waking late delays one frame but not the rate (sleeping a period from each frame's start
// ran at 59.2 frames a second with no work at all). A frame that runs past its slot starts the
// grid anew from its end instead of rushing the frames after it.
#include <chrono>

namespace app {

/// The start of the frame after the one that was due at `due` and ended at `now`.
template <class Clock, class Duration>
std::chrono::time_point<Clock, Duration> nextFrameStart(std::chrono::time_point<Clock, Duration> due,
                                                        std::chrono::time_point<Clock, Duration> now,
                                                        Duration period) {
    const auto next = due + period;
    return next < now ? now : next;
}

} // namespace app
