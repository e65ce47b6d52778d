/*
 * Starts the game binary as a separate process and judges it by its exit code, its stderr text and
 * the PNG files it leaves. Each test makes its own folder, writes a script into it, and passes
 * both to a helper that builds the shell command and collects the outcome. The rendering test
 * needs an offscreen GL context and is skipped without one, while the other runs with no rendering
 * at all.
 */
#include "engine/render/gl_context.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunOutcome {
    int code;
    std::string err;
};

// The command line is joined without quoting and goes through a shell, so args and dir must hold
// no spaces or shell characters. Stderr lands in dir, beside the data folder.
RunOutcome tankline(const std::string& args, const fs::path& dir) {
    fs::path err = dir / "stderr.txt";
    std::string cmd = std::string(TANKLINE_BIN) + " --headless --data-dir " + (dir / "data").string() + " " + args +
                      " 2>" + err.string() + " >/dev/null";
    int st = std::system(cmd.c_str());
    std::ifstream f(err);
    std::stringstream ss;
    ss << f.rdbuf();
    // std::system returns a wait status, not the exit code, so it has to be unpacked before a test
    // can compare it with 1. A command that did not exit normally gives -1.
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, ss.str()};
}

// The process id keeps parallel test processes apart. Two of these alive in one process would
// share a folder, and the first to go would delete the other's files.
struct Dir {
    fs::path path = fs::temp_directory_path() / ("tankline-shot-" + std::to_string(::getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
};

glm::ivec2 pngSize(const fs::path& p) {
    int w = 0, h = 0, n = 0;
    // Reads only the image header. A missing or unreadable file gives 0x0, so it shows up as a
    // size mismatch in the test.
    if (!stbi_info(p.string().c_str(), &w, &h, &n)) return {0, 0};
    return {w, h};
}

TEST(Presentation, HeadlessRenderWritesScreenshotsFromTheCommandLineAndScripts) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    Dir d;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(d.path / "s.txt") << "wait 0.2\nscreenshot " << (d.path / "early.png").string()
                                    << "\nclick-text Play\nwait 0.2\n";
    RunOutcome r = tankline("--render --scene gallery --script " + (d.path / "s.txt").string() + " --screenshot " +
                         (d.path / "last.png").string(),
                     d.path);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(pngSize(d.path / "early.png"), glm::ivec2(1280, 720));
    EXPECT_EQ(pngSize(d.path / "last.png"), glm::ivec2(1280, 720));
}

TEST(Presentation, ScriptedClickOnADisabledButtonFailsTheRun) {
    Dir d;
    std::ofstream(d.path / "s.txt") << "wait 0.1\nclick Canvas/Panel/PlayButton\nclick Canvas/Panel/DisabledButton\n";
    RunOutcome r = tankline("--scene gallery --script " + (d.path / "s.txt").string(), d.path);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(":3: Canvas/Panel/DisabledButton is not interactable"), std::string::npos) << r.err;
    // Without rendering a screenshot step cannot be met and says so.
    std::ofstream(d.path / "t.txt") << "screenshot " << (d.path / "x.png").string() << "\n";
    r = tankline("--scene gallery --script " + (d.path / "t.txt").string(), d.path);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("nothing is rendered"), std::string::npos) << r.err;
}

} // namespace
