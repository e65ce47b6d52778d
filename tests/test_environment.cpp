// Every test runs without a sound device, whichever way it is started.
#include "app/sanitizer_options.h"

#include <cstdlib>

namespace {
const bool kQuietAudio = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace
