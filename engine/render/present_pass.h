#pragma once
// Shows a finished frame in the window: one full-screen triangle that copies the frame's colour
// texture texel for texel into the window's framebuffer. On software GL a framebuffer blit
// between the frame's and the window's formats runs the driver's own blit shaders, compiled
// anew in every process (some 40 ms on the first frame); a program of ours is a plain draw,
// and the driver's shader cache keeps its compiled form from one run to the next.
#include <glm/vec2.hpp>

namespace eng {

class PresentPass {
public:
    /// Builds the program; needs a current GL context. False when it does not build (logged).
    bool init();
    /// Draws `texture` (the frame, `size` pixels) into the window's framebuffer.
    void draw(unsigned texture, glm::ivec2 size) const;
    /// Frees the GL objects; the context they were made in must be current.
    void release();

private:
    unsigned program_ = 0, vao_ = 0;
};

} // namespace eng
