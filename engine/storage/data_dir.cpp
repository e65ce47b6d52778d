/*
 * Works out the per-user data and cache folders from an override, the XDG variables or the home
 * folder, and creates folder chains. dataDir() reads the override and the environment anew at each
 * call, so setDataDir() takes effect from the next call on.
 */
#include "engine/storage/data_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The folder's name under $XDG_DATA_HOME is a build setting (CMakeLists.txt).
#ifndef TANKLINE_DATA_FOLDER
#error "TANKLINE_DATA_FOLDER is set by the build"
#endif

namespace eng {
namespace {
std::string& overridePath() {
    static std::string path;
    return path;
}

// An empty HOME counts as unset; the user database comes next, and the current folder is the last
// resort.
std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string defaultDataDir() {
    // XDG says relative values are invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/" TANKLINE_DATA_FOLDER;
    return homeDir() + "/.local/share/" TANKLINE_DATA_FOLDER;
}
} // namespace

std::string cacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/" TANKLINE_DATA_FOLDER;
    return homeDir() + "/.cache/" TANKLINE_DATA_FOLDER;
}

bool makeDirectories(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    // For "/a/b" this makes "/a" at pos 2 and "/a/b" at pos 4. Starting at 1 keeps a leading slash
    // from giving an empty prefix.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string prefix = path.substr(0, pos);
        // 0700: the data folder is private to the player, as XDG asks for its base folders.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = prefix + ": " + std::strerror(errno);
            return false;
        }
    }
    // mkdir also reports EEXIST for a plain file, so the end result has to be checked for being a
    // folder.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (error) *error = path + ": not a folder";
        return false;
    }
    return true;
}

std::string dataDir() {
    std::string path = overridePath().empty() ? defaultDataDir() : overridePath();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    makeDirectories(path);
    return path;
}

// Nothing is checked or created here; that happens in dataDir().
void setDataDir(const std::string& path) { overridePath() = path; }

} // namespace eng
