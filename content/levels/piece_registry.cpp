/*
 * Keeps the piece builders by name in one registry for the process, made on first use; adding a
 * name again replaces its builder.
 */
#include "content/levels/piece_registry.h"

namespace content::levels {

void PieceRegistry::add(std::string name, PieceBuilder builder) { builders_[std::move(name)] = std::move(builder); }

// The pointer leads into the map and outlives later additions of other names.
const PieceBuilder* PieceRegistry::find(std::string_view name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> PieceRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, b] : builders_) out.push_back(n);
    return out;
}

PieceRegistry& pieces() {
    static PieceRegistry r;
    return r;
}

} // namespace content::levels
