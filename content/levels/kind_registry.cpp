/*
 * Holds the two tables from names to builders, for activity kinds and for mission scripts, and the
 * one registry the process shares. Registering a name again replaces its builder; a lookup of an
 * unknown name gives null, which the layout loader turns into a problem.
 */
#include "content/levels/kind_registry.h"

namespace content::levels {

void KindRegistry::add(std::string kind, KindBuilder builder) { kinds_[std::move(kind)] = std::move(builder); }

bool KindRegistry::alias(std::string kind, std::string_view existing) {
    const KindBuilder* b = find(existing);
    if (!b) return false;
    // A copy, so registering the existing name again later does not change the alias.
    KindBuilder copy = *b;
    add(std::move(kind), std::move(copy));
    return true;
}

const KindBuilder* KindRegistry::find(std::string_view kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? nullptr : &it->second;
}

std::vector<std::string> KindRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, b] : kinds_) out.push_back(n);
    return out;
}

void KindRegistry::addScript(std::string shape, ScriptBuilder builder) { scripts_[std::move(shape)] = std::move(builder); }

const ScriptBuilder* KindRegistry::findScript(std::string_view shape) const {
    auto it = scripts_.find(shape);
    return it == scripts_.end() ? nullptr : &it->second;
}

KindRegistry& kinds() {
    static KindRegistry r;
    return r;
}

} // namespace content::levels
