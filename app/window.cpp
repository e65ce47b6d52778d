#include "app/window.h"

#include "engine/core/log.h"

namespace app {
int runWindowLoop(RunContext&) {
    eng::log("This build has no window loop; running headless");
    return -1;
}
} // namespace app
