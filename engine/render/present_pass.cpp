#include "engine/render/present_pass.h"

#include <epoxy/gl.h>

#include "engine/render/render_gl.h"

namespace eng {
namespace {

// The triangle covers the viewport; each pixel fetches its own texel, so nothing filters. It reads
// only the pixel's position: giving it the textured UI's inputs lets software GL reuse the UI's
// triangle set-up code (one compile fewer, about 3 ms once a process), but interpolating them cost
// every windowed frame a few per cent.
const char* kPresentVs = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPresentFs = R"(#version 330 core
uniform sampler2D uFrame;
out vec4 oColor;
void main() { oColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0); }
)";

} // namespace

bool PresentPass::init() {
    program_ = gl::buildProgram("present", kPresentVs, kPresentFs);
    if (!program_) return false;
    glGenVertexArrays(1, &vao_);
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uFrame"), 0);
    glUseProgram(0);
    return true;
}

void PresentPass::draw(unsigned texture, glm::ivec2 size) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void PresentPass::release() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    program_ = vao_ = 0;
}

} // namespace eng
