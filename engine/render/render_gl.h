#pragma once
// Internal GL helpers shared by the renderer's source files (not part of the public API).
#include <string>

namespace eng::gl {

inline constexpr int kMeshVertexBytes = 36;
// Attribute locations of a mesh's vertex.
inline constexpr unsigned kAttrPosition = 0, kAttrNormal = 1, kAttrUv = 2, kAttrColor = 3;

/// Sets the vertex attribute pointers of the bound mesh VBO (interleaved layout of Mesh).
void setupMeshAttributes();
/// Compiles and links a program from sources without a #version line (the target's prologue goes
/// in front); 0 and a log line on failure.
unsigned buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
/// Programs buildProgram compiled from their sources in this process (not loaded kept).
unsigned compiledPrograms();

} // namespace eng::gl
