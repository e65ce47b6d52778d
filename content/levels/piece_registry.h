#pragma once
// Pieces: named builders of scene content. A level file names a piece with a pose ("refinery",
// "station", "tanker_truck", each train); the geometry code lives once, in content/.
#include "content/levels/level_build.h"

#include <functional>
#include <map>
#include <string>

namespace content::levels {

/// Builds a piece under `parent` at the placement; returns its root object, or null after
/// recording a problem with `b.fail`.
using PieceBuilder = std::function<eng::Object*(LevelBuild& b, eng::Object* parent, const Placement& p)>;

class PieceRegistry {
public:
    void add(std::string name, PieceBuilder builder);
    const PieceBuilder* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;

private:
    std::map<std::string, PieceBuilder, std::less<>> builders_;
};

/// The pieces of this process (filled once by the registration list).
PieceRegistry& pieces();

} // namespace content::levels
