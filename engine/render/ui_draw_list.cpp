#include "engine/render/ui_draw_list.h"

namespace eng {

void UiDrawList::addQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 (&c)[4], const glm::vec2 (&uv)[4],
                         Color color) {
    if (color.a <= 0.0f) return;
    const std::shared_ptr<Texture>& tex = texture ? texture : Texture::white();
    if (commands_.empty() || commands_.back().texture != tex)
        commands_.push_back({tex, static_cast<uint32_t>(quadCount()), 0});
    const uint32_t packed = color.packed();
    for (int i = 0; i < 4; ++i) vertices_.push_back({c[i], uv[i], packed});
    ++commands_.back().quadCount;
}

void UiDrawList::addRect(const std::shared_ptr<Texture>& texture, glm::vec2 mn, glm::vec2 mx, glm::vec4 uv,
                         Color color) {
    const glm::vec2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    addQuad(texture, corners, uvs, color);
}

} // namespace eng
