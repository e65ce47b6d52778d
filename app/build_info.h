#pragma once
// What this build is: the game's name and version from the CMake project and the commit it was
// built from, for --version, the log's run header, the state dump and recorded runs.
#include <string>

namespace app {

std::string gameName();
std::string gameVersion();
/// The commit's short hash; "unknown" outside a git checkout, with "-modified" when files had
/// uncommitted changes.
std::string buildCommit();
/// "tankline 0.1.0 (commit 0123456789ab)", as --version prints it.
std::string versionLine();

} // namespace app
