/*
 * Makes signs that show a name. The constructor draws the text once into a bitmap on the CPU and
 * wraps it in a texture and material. After that, each placing only adds an object using this
 * material and a rectangle common to all boards, so further boards with the same name need no new
 * painting.
 */
#include "content/places/name_board.h"

#include "content/model_kit.h"
#include "engine/core/object.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace content::places {

namespace {

const eng::Color kBoard = eng::Color::rgb8(30, 60, 140);

// The name in white on the board's blue, as large as fits.
eng::Bitmap paint(const std::string& name, int w, int h) {
    eng::Bitmap img(w, h, kBoard);
    eng::FontAtlas& atlas = eng::Font::defaultFont(true)->atlas(int(float(h) * 0.62f));
    eng::TextLayoutOptions o;
    o.width = float(w);
    o.height = float(h);
    o.align = eng::TextAlign::MiddleCenter;
    o.wrap = false;
    const eng::TextLayout text = eng::layoutText(atlas, name, o);
    const eng::Bitmap& glyphs = atlas.texture()->image();
    for (const eng::PlacedGlyph& g : text.glyphs)
        for (int y = 0; y < int(g.atlasSize.y); ++y)
            for (int x = 0; x < int(g.atlasSize.x); ++x) {
                const int tx = int(std::lround(g.min.x)) + x, ty = int(std::lround(g.min.y)) + y;
                // Glyphs may reach past the bitmap, so a long name loses its ends here rather than
                // writing outside the pixel array.
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                const float a = float(glyphs.pixels[(size_t(g.atlasPos.y + y) * size_t(glyphs.width) + size_t(g.atlasPos.x + x)) * 4 + 3]) / 255.0f;
                uint8_t* p = &img.pixels[(size_t(ty) * size_t(w) + size_t(tx)) * 4];
                // The glyph's alpha blends each channel towards 250: at half coverage the board's
                // red of 30 becomes 140. The board's own alpha is left alone.
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(float(p[c]) + (250.0f - float(p[c])) * a);
            }
    return img;
}

std::shared_ptr<eng::Mesh> boardMesh() {
    static const auto m = [] {
        auto mesh = std::make_shared<eng::Mesh>("NameBoard");
        const float hx = NameBoards::kWidth * 0.5f, hy = NameBoards::kHeight * 0.5f;
        // The normal points along -z, so a yaw of 0 shows the name towards -z and 180 turns it to
        // +z.
        model::quad(*mesh, {-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, {0, 0, -1}, eng::Color::white(),
                    {0, 0}, {0, 1}, {1, 1}, {1, 0});
        mesh->markChanged();
        return mesh;
    }();
    return m;
}

} // namespace

NameBoards::NameBoards(const std::string& name) : material_(eng::Material::create("NameBoard_" + name)) {
    // The width follows the board's proportions, so pixels come out about square and the letters
    // are not stretched.
    const int pw = int(kWidth / kHeight * 64.0f), ph = 64;
    // Painted now, on the thread that owns the font (a deferred picture may be made on another).
    material_->mainTexture = eng::Texture::create(paint(name, pw, ph), "NameBoard");
    material_->mainTexture->wrap = eng::TextureWrap::Clamp;
}

eng::Object* NameBoards::place(eng::Object* parent, glm::vec3 centre, float yawDegrees) const {
    eng::Object* o = eng::createMeshObject("NameBoard", boardMesh(), material_, parent);
    o->transform.setLocalPosition(centre);
    o->transform.setLocalEulerAngles({0, yawDegrees, 0});
    return o;
}

} // namespace content::places
