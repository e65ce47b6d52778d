#pragma once
// What the app adds on top of the engine to show the game: the script steps that press UI
// elements and take screenshots, and offscreen rendering for headless runs with --render.
#include <memory>
#include <string>

#include "app/game.h"

namespace eng {
class GlContext;
}

namespace app {

/// Registers the script steps "click PATH", "click-text TEXT" and "screenshot FILE".
/// Call before a script is loaded (loading checks that every step is known).
void registerPresentationSteps();

/// Renders headless runs offscreen when asked (--headless --render, or --screenshot when no
/// window could open) and writes --screenshot when the run ends.
class OffscreenPresentation {
public:
    explicit OffscreenPresentation(RunContext& ctx);
    ~OffscreenPresentation();
    OffscreenPresentation(const OffscreenPresentation&) = delete;
    OffscreenPresentation& operator=(const OffscreenPresentation&) = delete;

    /// Starts offscreen rendering at `width` x `height`; false (and a log line) when no GL context can be made.
    bool start(int width = 1280, int height = 720);
    bool active() const { return context_ != nullptr; }
    /// Writes the --screenshot file if one was asked for; false when it could not be written.
    bool finish();

private:
    RunContext& ctx_;
    std::unique_ptr<eng::GlContext> context_;
    bool finished_ = false;
};

} // namespace app
