#pragma once
// Runs the game binary as a player or a script would, and reports how it ended.
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

struct GameRun {
    int code = -1; ///< exit code; -1 when it did not exit normally
    std::string err;
};

/// Runs `PREFIX tankline ARGS` (ARGS as a shell would split them), capturing stderr. A run
/// still going after `timeoutSeconds` is killed and reads as code -1.
inline GameRun runTanklineWith(const std::string& prefix, const std::string& args, int timeoutSeconds) {
    const std::string errFile = "/tmp/tankline-err-" + std::to_string(::getpid()) + "-" + std::to_string(::rand());
    const std::string cmd = prefix + "timeout -s KILL " + std::to_string(timeoutSeconds) + " " + TANKLINE_BIN + " " +
                            args + " 2>" + errFile + " >/dev/null </dev/null";
    const int st = std::system(cmd.c_str());
    std::ifstream f(errFile);
    GameRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1,
              std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>())};
    ::unlink(errFile.c_str());
    if (r.code == 137) r.code = -1; // killed by the timeout
    return r;
}

/// Runs `tankline --headless ARGS`.
inline GameRun runTankline(const std::string& args, int timeoutSeconds = 120) {
    return runTanklineWith("", "--headless " + args, timeoutSeconds);
}

/// Runs `tankline ARGS` in a real window loop on SDL's offscreen video driver: events go through
/// SDL's queue and frame times are the wall clock's, as for a player.
inline GameRun runTanklineWindowed(const std::string& args, int timeoutSeconds = 120) {
    return runTanklineWith("SDL_VIDEODRIVER=offscreen ", args, timeoutSeconds);
}

/// Starts `tankline --headless ARGS...` in the background (stderr to `errFile`); returns its pid.
inline pid_t startTankline(const std::vector<std::string>& args, const std::string& errFile) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::vector<std::string> all{TANKLINE_BIN, "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!std::freopen(errFile.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

} // namespace testing_support
