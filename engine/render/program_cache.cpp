#include "engine/render/program_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/gl.h"
#include <sched.h>
#include <unistd.h>

#include "engine/storage/data_dir.h"

namespace eng {
namespace {

std::string& folder() {
    static std::string dir;
    return dir;
}

uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Hashing the terminating zero too keeps neighbouring strings apart: "ab", "c" and "a", "bc" feed
// in different bytes. Null counts as an empty string.
uint64_t fnv1a(uint64_t h, const char* s) { return fnv1a(h, s ? s : "", s ? std::strlen(s) + 1 : 1); }

bool available() {
    if (folder().empty() || !gl::programBinariesAvailable()) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// The cores this process may run on. Software GL builds its code for them: a binary made by a
// process on another number of cores does not load (taskset, a container's limit), and two such
// processes sharing one file would overwrite each other's forever.
uint32_t usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return uint32_t(CPU_COUNT(&set));
#endif
    return 0;
}

// One file per program, named by the sources, the driver that compiled them and the cores.
std::string pathFor(const char* vs, const char* fs) {
    uint64_t h = 1469598103934665603ull;
    for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION})
        h = fnv1a(h, reinterpret_cast<const char*>(glGetString(e)));
    const uint32_t cores = usableCores();
    h = fnv1a(h, &cores, sizeof cores);
    h = fnv1a(fnv1a(h, vs), fs);
    char name[40];
    std::snprintf(name, sizeof name, "/%016llx.bin", static_cast<unsigned long long>(h));
    return folder() + name;
}

// The file: binary format, payload checksum, payload. The checksum catches a torn or damaged
// file before the driver reads it.
struct Header {
    uint32_t format = 0;
    uint64_t checksum = 0;
};

} // namespace

void setProgramCacheDir(const std::string& dir) { folder() = dir; }

namespace gl {

unsigned loadCachedProgram(const char* vs, const char* fs) {
    if (!available()) return 0;
    std::ifstream in(pathFor(vs, fs), std::ios::binary);
    Header h;
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return 0;
    const std::vector<char> payload((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (payload.empty() || fnv1a(1469598103934665603ull, payload.data(), payload.size()) != h.checksum) return 0;
    GLuint p = glCreateProgram();
    glProgramBinary(p, h.format, payload.data(), static_cast<GLsizei>(payload.size()));
    // A driver may refuse a binary it once produced, and reports that as a failed link.
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p); // another driver's, or from before an update: compiled afresh
        return 0;
    }
    return p;
}

void markRetrievable(unsigned program) {
    if (available()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void storeCachedProgram(unsigned program, const char* vs, const char* fs) {
    if (!available() || !makeDirectories(folder())) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> payload(static_cast<size_t>(length));
    Header h;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &h.format, payload.data());
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced; the checksum must cover just what is
    // stored, or loading would reject the file.
    payload.resize(static_cast<size_t>(written));
    h.checksum = fnv1a(1469598103934665603ull, payload.data(), payload.size());
    // Written aside and renamed, so a reader never sees half a file.
    const std::string path = pathFor(vs, fs), temp = path + "." + std::to_string(::getpid());
    {
        // The process id in the temporary name keeps two processes apart, and the block closes the
        // file before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
        if (!out) {
            std::remove(temp.c_str());
            return;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
}

} // namespace gl
} // namespace eng
