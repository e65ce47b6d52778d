// Programs kept between runs: a kept program stands in for compiling, a damaged file is
// compiled over, never handed to the driver, and a process on another number of cores keeps its
// own.
#include "engine/render/gl_context.h"
#include "engine/render/program_cache.h"
#include "engine/render/render_gl.h"
#include "tests/engine/storage/temp_folder.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sched.h>

namespace {

const char* kVs = R"(
uniform vec4 uTint;
out vec4 vColor;
void main() { vColor = uTint; gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
)";
const char* kFs = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

std::vector<std::filesystem::path> filesIn(const std::string& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

// An offscreen context and an empty cache folder; skipped where the driver keeps no binaries.
class ProgramCache : public testing::Test {
protected:
    void SetUp() override {
        if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
        std::string why;
        ctx = eng::GlContext::create({.width = 16, .height = 16, .offscreen = true, .visible = false}, &why);
        ASSERT_TRUE(ctx) << why;
        eng::setProgramCacheDir(dir.path() + "/programs");
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0) GTEST_SKIP() << "this driver keeps no program binaries";
    }
    void TearDown() override { eng::setProgramCacheDir(""); }
    std::unique_ptr<eng::GlContext> ctx;
    testing_support::TempFolder dir;
};

TEST_F(ProgramCache, KeepsLinkedProgramsAndCompilesOverDamagedFiles) {
    EXPECT_EQ(eng::gl::loadCachedProgram(kVs, kFs), 0u) << "nothing kept yet";
    const GLuint compiled = eng::gl::buildProgram("tint", kVs, kFs);
    ASSERT_NE(compiled, 0u);
    const auto files = filesIn(dir.path() + "/programs");
    ASSERT_EQ(files.size(), 1u);

    const GLuint kept = eng::gl::loadCachedProgram(kVs, kFs);
    ASSERT_NE(kept, 0u);
    EXPECT_GE(glGetUniformLocation(kept, "uTint"), 0);
    EXPECT_EQ(eng::gl::loadCachedProgram(kVs, "out vec4 o; void main() { o = vec4(1.0); }\n"), 0u)
        << "other sources are another program";

    // A flipped byte in the payload: refused, then compiled and kept anew.
    const auto size = std::filesystem::file_size(files[0]);
    {
        std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(size - 1));
        char last = 0;
        f.read(&last, 1);
        f.seekp(static_cast<std::streamoff>(size - 1));
        last = static_cast<char>(last ^ 0x5a);
        f.write(&last, 1);
    }
    EXPECT_EQ(eng::gl::loadCachedProgram(kVs, kFs), 0u);
    EXPECT_NE(eng::gl::buildProgram("tint", kVs, kFs), 0u);
    EXPECT_NE(eng::gl::loadCachedProgram(kVs, kFs), 0u);

    eng::setProgramCacheDir("");
    EXPECT_EQ(eng::gl::loadCachedProgram(kVs, kFs), 0u) << "no folder, nothing kept";
    for (GLuint p : {compiled, kept}) glDeleteProgram(p);
}

// Software GL refuses a binary made on another number of cores: two processes pinned
// differently (taskset, a container's limit) must not take turns overwriting one file.
TEST_F(ProgramCache, AProcessOnOtherCoresKeepsItsOwnCopy) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one core only";
    struct Restore {
        cpu_set_t cores;
        ~Restore() { sched_setaffinity(0, sizeof cores, &cores); }
    } restore{all};

    const GLuint onAll = eng::gl::buildProgram("tint", kVs, kFs);
    ASSERT_NE(onAll, 0u);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(eng::gl::loadCachedProgram(kVs, kFs), 0u) << "the copy made on all cores is not this one's";
    const GLuint onOne = eng::gl::buildProgram("tint", kVs, kFs);
    ASSERT_NE(onOne, 0u);
    EXPECT_EQ(filesIn(dir.path() + "/programs").size(), 2u);
    const GLuint keptOne = eng::gl::loadCachedProgram(kVs, kFs);
    EXPECT_NE(keptOne, 0u);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    const GLuint keptAll = eng::gl::loadCachedProgram(kVs, kFs);
    EXPECT_NE(keptAll, 0u) << "the first copy is still there";
    for (GLuint p : {onAll, onOne, keptOne, keptAll}) glDeleteProgram(p);
}

} // namespace
