#pragma once
// The GL the renderer is written against: desktop OpenGL 3.3 core through libepoxy, or OpenGL ES
// 3.0 (WebGL2) in the browser. Shaders are written once, in the language both share, and get the
// target's version and precision in front (kShaderPrologue).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace eng::gl {

#ifdef __EMSCRIPTEN__
inline constexpr bool kDesktopGl = false;
inline constexpr const char* kShaderPrologue = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
/// WebGL2 takes no BGRA and no swizzles; the frame is kept in RGBA there.
inline constexpr GLenum kFramePixelFormat = GL_RGBA;
#else
inline constexpr bool kDesktopGl = true;
inline constexpr const char* kShaderPrologue = "#version 330 core\n";
inline constexpr GLenum kFramePixelFormat = GL_BGRA;
#endif

/// Whether the driver hands compiled programs back for a later run (never in a browser).
inline bool programBinariesAvailable() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary");
#endif
}

} // namespace eng::gl
