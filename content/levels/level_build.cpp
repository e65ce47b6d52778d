/*
 * Lets a level's builders charge work against a shared budget and read optional settings from an
 * entry; both record what went wrong and return false so that the builder can stop.
 */
#include "content/levels/level_build.h"

#include "engine/render/color.h"

namespace content::levels {

bool LevelBuild::spend(const std::string& pointer, double& used, double amount, double limit, const std::string& what) {
    // The amount counts even when refused, so a budget once exceeded stays exceeded. Landing
    // exactly on the limit passes: 39000 and then 1000 units of road fit in 40000.
    used += amount;
    if (used <= limit) return true;
    if (budget.spent.insert(what).second)
        fail(pointer, "the level goes over its budget of " + std::to_string((long long)limit) + " " + what);
    return false;
}

template <class T>
bool readSetting(LevelBuild& b, const Placement& p, const char* key, T& out, const eng::FieldRange& range) {
    // Noted before the lookup, so the key counts as known whether or not the entry has it.
    p.read.insert(key);
    if (!p.entry || !p.entry->contains(key)) return true;
    const std::string why = eng::FieldCodec<T>::read((*p.entry)[key], out, range);
    if (why.empty()) return true;
    b.fail(p.pointer + "/" + key, why);
    return false;
}

// The template's body is visible only in this source file, so a setting type used by builders
// elsewhere needs a line here or the program will not link.
template bool readSetting<bool>(LevelBuild&, const Placement&, const char*, bool&, const eng::FieldRange&);
template bool readSetting<int>(LevelBuild&, const Placement&, const char*, int&, const eng::FieldRange&);
template bool readSetting<float>(LevelBuild&, const Placement&, const char*, float&, const eng::FieldRange&);
template bool readSetting<std::string>(LevelBuild&, const Placement&, const char*, std::string&, const eng::FieldRange&);
template bool readSetting<glm::vec3>(LevelBuild&, const Placement&, const char*, glm::vec3&, const eng::FieldRange&);
template bool readSetting<eng::Color>(LevelBuild&, const Placement&, const char*, eng::Color&, const eng::FieldRange&);
template bool readSetting<std::vector<std::string>>(LevelBuild&, const Placement&, const char*,
                                                    std::vector<std::string>&, const eng::FieldRange&);
template bool readSetting<std::vector<float>>(LevelBuild&, const Placement&, const char*, std::vector<float>&, const eng::FieldRange&);

} // namespace content::levels
