#pragma once
// F9 captures the screen to "screenshot<N>.png" in the data folder's screenshots/, N counting
// up from 1 past the files already there.
#include "engine/core/object.h"

#include <string>

class TakeScreenshot : public eng::Behaviour<TakeScreenshot> {
public:
    int screenshotCount = 0;

    void update() override;
    /// Picks the next free name, asks for the capture and returns the file's path.
    std::string Capture();

    /// Where the screenshots go.
    static std::string folder();

    static void describe(eng::Ops<TakeScreenshot>& ops) {
        ops.field("screenshotCount", &TakeScreenshot::screenshotCount, {0, 1e9});
    }
};
