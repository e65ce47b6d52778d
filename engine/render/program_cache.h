#pragma once
// Linked shader programs kept between runs, as the driver's own binaries. Software GL spends
// some 10 ms of a process's first frame compiling its first shader, however small (the compiler
// starting up); a program loaded from its binary skips the compiler altogether.
#include <string>

namespace eng {

/// The folder programs are kept in; "" (the default) keeps none. The game's window sets it.
void setProgramCacheDir(const std::string& dir);

namespace gl {

/// The program linked from these sources as kept in the cache folder, or 0 when there is no
/// usable copy (none kept, another driver, a damaged file). Needs a current GL context.
unsigned loadCachedProgram(const char* vertexSource, const char* fragmentSource);
/// Asks the driver to keep `program`'s binary retrievable; call before linking it.
void markRetrievable(unsigned program);
/// Keeps the linked `program` made from these sources; quietly does nothing when it cannot.
void storeCachedProgram(unsigned program, const char* vertexSource, const char* fragmentSource);

} // namespace gl
} // namespace eng
