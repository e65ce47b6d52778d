#pragma once
// An X server for the benchmarks that open real windows: where there is no display, Xvfb on the
// first free display number, taken down at the end.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace bench_support {

/// Starts Xvfb and points DISPLAY at it when there is no display; its process id, or 0.
inline pid_t startXvfb() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) return 0;
    for (int n = 90; n < 110; ++n) {
        const std::string number = std::to_string(n);
        std::string socket = "/tmp/.X11-unix/X", lock = "/tmp/.X", display = ":";
        socket += number;
        lock += number;
        lock += "-lock";
        display += number;
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
        const char* args[] = {"Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) return 0;
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        setenv("DISPLAY", display.c_str(), 1);
        return pid;
    }
    return 0;
}

inline void stopXvfb(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

} // namespace bench_support
