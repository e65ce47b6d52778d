/*
 * Builds linked GL programs from shader sources and describes the mesh vertex layout to GL. A
 * build first asks the program cache; on a miss it compiles both stages, links them and offers the
 * result to the cache. A failed stage or link is logged under the given name and gives 0, with the
 * GL objects made so far deleted.
 */
#include "engine/render/render_gl.h"

#include <vector>

#include "engine/render/gl.h"

#include "engine/core/log.h"
#include "engine/render/program_cache.h"

namespace eng::gl {

// The offsets must add up to kMeshVertexBytes: position 0 to 11, normal 12 to 23, UV 24 to 31,
// colour 32 to 35. Colour bytes are normalised, so 255 reads as 1.0 in the shader.
void setupMeshAttributes() {
    const GLsizei stride = kMeshVertexBytes;
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));
}

namespace {
unsigned g_compiled = 0;

unsigned compile(const char* name, GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {kShaderPrologue, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> text(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log(std::string("render: shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
            " does not compile: " + text.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

unsigned buildProgram(const char* name, const char* vs, const char* fs) {
    if (unsigned kept = loadCachedProgram(vs, fs)) return kept;
    GLuint v = compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = compile(name, GL_FRAGMENT_SHADER, fs);
    // Checked only after both stages have compiled, so one run logs the errors of both.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    markRetrievable(p);
    glLinkProgram(p);
    // Still attached, the shaders are only marked here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> text(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(p, len, nullptr, text.data());
        log(std::string("render: shader ") + name + " does not link: " + text.data());
        glDeleteProgram(p);
        return 0;
    }
    storeCachedProgram(p, vs, fs);
    ++g_compiled;
    return p;
}

unsigned compiledPrograms() { return g_compiled; }

} // namespace eng::gl
