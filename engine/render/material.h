#pragma once
// Materials are shared data: renderers hold a shared_ptr, so changing a material's colour changes
// every object that uses it. The renderer groups draws by material.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/texture.h"

namespace eng {

enum class ShaderKind {
    Lit,    ///< flat-shaded: three-colour ambient + sun, fog
    Unlit,  ///< colour x texture, fog
    Skybox, ///< gradient sky, used as a render setting's sky material
};

struct SkyGradient {
    Color top = Color::rgb8(88, 160, 230);
    Color horizon = Color::rgb8(200, 228, 248);
    Color bottom = Color::rgb8(170, 180, 190);
    float exponent = 0.6f;       ///< < 1 widens the horizon band
    Color sunColor = Color::rgb8(255, 248, 225);
    float sunSize = 0.035f;      ///< angular radius of the sun disc in radians; 0 hides it
};

class Material {
public:
    Material() = default;
    explicit Material(std::string n, Color c = Color::white(), ShaderKind s = ShaderKind::Lit)
        : name(std::move(n)), shader(s), color(c) {}
    static std::shared_ptr<Material> create(std::string name, Color color = Color::white(),
                                            ShaderKind shader = ShaderKind::Lit) {
        return std::make_shared<Material>(std::move(name), color, shader);
    }
    /// A copy with its own identity (what a per-object colour change should start from).
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 textureScale{1, 1};
    glm::vec2 textureOffset{0, 0};
    /// Added after lighting (lamps, screens).
    Color emission = Color::black();
    /// Blended and drawn after opaque objects, back to front; also implied by colour alpha < 1.
    bool transparent = false;
    bool doubleSided = false;
    /// Parameters of ShaderKind::Skybox.
    SkyGradient sky;

    bool isTransparent() const { return transparent || color.a < 0.999f; }
};

} // namespace eng
