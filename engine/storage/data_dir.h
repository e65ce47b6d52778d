#pragma once
// The per-user folder that holds the settings store, the log, analytics events and screenshots.
#include <string>

namespace eng {

/// The data folder: the one set with setDataDir(), else $XDG_DATA_HOME/<app folder>, else
/// ~/.local/share/<app folder>. Created (with its parents) on every call when missing; a folder
/// that cannot be created is still returned, so callers report the failure where it matters.
std::string dataDir();

/// The per-user cache folder: $XDG_CACHE_HOME/<app folder>, else ~/.cache/<app folder>. Not
/// created here; what it holds can always be made again.
std::string cacheDir();

/// Overrides the data folder (the command line's --data-dir). An empty path restores the default.
void setDataDir(const std::string& path);

/// Creates `path` and any missing parents. False (with `error` set) when that fails.
bool makeDirectories(const std::string& path, std::string* error = nullptr);

} // namespace eng
