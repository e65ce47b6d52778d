#include "content/levels/level_build.h"

#include "engine/render/color.h"

namespace content::levels {

template <class T>
bool readSetting(LevelBuild& b, const Placement& p, const char* key, T& out) {
    p.read.insert(key);
    if (!p.entry || !p.entry->contains(key)) return true;
    const std::string why = eng::FieldCodec<T>::read((*p.entry)[key], out, {});
    if (why.empty()) return true;
    b.fail(p.pointer + "/" + key, why);
    return false;
}

template bool readSetting<bool>(LevelBuild&, const Placement&, const char*, bool&);
template bool readSetting<int>(LevelBuild&, const Placement&, const char*, int&);
template bool readSetting<float>(LevelBuild&, const Placement&, const char*, float&);
template bool readSetting<std::string>(LevelBuild&, const Placement&, const char*, std::string&);
template bool readSetting<glm::vec3>(LevelBuild&, const Placement&, const char*, glm::vec3&);
template bool readSetting<eng::Color>(LevelBuild&, const Placement&, const char*, eng::Color&);
template bool readSetting<std::vector<std::string>>(LevelBuild&, const Placement&, const char*,
                                                    std::vector<std::string>&);
template bool readSetting<std::vector<float>>(LevelBuild&, const Placement&, const char*, std::vector<float>&);

} // namespace content::levels
