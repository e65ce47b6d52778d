/*
 * Builds the ground materials and box meshes for seven crop stages, and the field that uses them.
 * fieldLooks() fills one Field_Properties, turning the output of furrows(), addRows() and a few
 * short loops into inactive template objects through decoration(). buildField() hands such a set
 * to a Field_Manager and creates the ground tiles and border posts as its children, so
 * fieldLooks() has to run first. Scatter comes from jitter(), which depends on its arguments
 * alone, so a stage has the same mesh on each run.
 */
#include "content/farm_yard/field_looks.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/farming/crop_entity.h"
#include "game/farming/field_manager.h"

#include <cmath>

namespace content::farm {
namespace {

using eng::Color;

const glm::mat3 kAxes(1.0f);
// Side of the square patch the mesh offsets below are written for, centred on the origin.
// buildField() scales its tiles from this size, but the literal offsets do not follow the
// constant, so changing it means changing them too.
constexpr float kPatch = 4.0f;

// A small repeatable scatter, so every patch of a stage looks the same and draws instanced.
float jitter(int i, int salt) {
    // The fractional part of a large sine value acts as a hash, shifted to run from about -0.5 to
    // 0.5.
    const float v = std::sin(float(i * 127 + salt * 311) * 12.9898f) * 43758.5453f;
    return v - std::floor(v) - 0.5f;
}

std::shared_ptr<eng::Mesh> furrows(Color ridge, float height) {
    auto m = std::make_shared<eng::Mesh>("Furrows");
    // Ridge centres run from -1.6 to 1.6 in steps of 0.8, the spacing addRows() gives five rows,
    // so the shoots land on the ridges.
    for (int i = 0; i < 5; ++i)
        eng::meshes::addBox(*m, {-1.6f + 0.8f * float(i), height * 0.5f, 0}, kAxes, {0.45f, height, 3.9f}, ridge);
    return m;
}

// Plants in rows along z: `perRow` stems per row, each a stem with an optional head on top.
void addRows(eng::Mesh& m, int rows, int perRow, float height, float width, Color stem, Color head, float headSize,
             int salt) {
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < perRow; ++k) {
            const int i = r * perRow + k;
            // Rows spread evenly from -1.6 to 1.6, and max() keeps a single row from dividing by
            // zero. With 5 rows, row 1 sits at -0.8 before jitter, which moves a stem 0.1 at most.
            // Using salt, salt + 1 and salt + 2 makes x, z and height vary independently.
            const float x = -1.6f + 3.2f * float(r) / float(std::max(rows - 1, 1)) + jitter(i, salt) * 0.2f;
            const float z = -1.75f + 3.5f * (float(k) + 0.5f) / float(perRow) + jitter(i, salt + 1) * 0.15f;
            // Scales the height by 0.85 to 1.15, so stems of 2.0 come out between 1.7 and 2.3.
            const float h = height * (0.85f + 0.3f * (jitter(i, salt + 2) + 0.5f));
            eng::meshes::addBox(m, {x, 0.05f + h * 0.5f, z}, kAxes, {width, h, width}, stem);
            // The head's centre is 0.4 of its size above the stem top, not 0.5, so a tenth of it
            // sinks into the stem and no gap shows. Size zero leaves the heads out, as the stubble
            // does.
            if (headSize > 0)
                eng::meshes::addBox(m, {x, 0.05f + h + headSize * 0.4f, z}, kAxes,
                                    {headSize * 0.6f, headSize, headSize * 0.6f}, head);
        }
}

eng::Object* decoration(const char* name, std::shared_ptr<eng::Mesh> mesh, eng::Object* templates) {
    // One white material serves the decorations of both crops, because the colours are given to
    // the boxes in the meshes.
    static auto plain = eng::Material::create("CropDecoration", Color::white());
    mesh->makeFlat();
    eng::Object* o = eng::createMeshObject(name, std::move(mesh), plain, templates);
    o->setActive(false);
    return o;
}

} // namespace

std::shared_ptr<Field_Properties> fieldLooks(FarmType type, eng::Object* templates) {
    auto p = std::make_shared<Field_Properties>();
    const bool wheat = type == FarmType::Wheat;
    const Color furrowDark = Color::rgb8(92, 62, 40);
    const Color sprout = Color::rgb8(96, 176, 64);

    // Bare earth: pale, with a few clods.
    p->clearedLand._material = eng::Material::create("ClearedLand", Color::rgb8(176, 142, 100));
    auto clods = std::make_shared<eng::Mesh>("Clods");
    for (int i = 0; i < 7; ++i)
        eng::meshes::addBox(*clods, {jitter(i, 1) * 3.4f, 0.08f, jitter(i, 2) * 3.4f}, kAxes, {0.3f, 0.12f, 0.25f},
                            Color::rgb8(140, 110, 80));
    p->clearedLand._object = decoration("ClearedDecoration", clods, templates);

    // Ploughed: dark earth in ridges.
    p->plowedLand._material = eng::Material::create("PlowedLand", Color::rgb8(112, 78, 52));
    p->plowedLand._object = decoration("PlowedDecoration", furrows(furrowDark, 0.22f), templates);

    // Seeded: the ridges with a line of tiny shoots on each.
    p->seededLand._material = eng::Material::create("SeededLand", Color::rgb8(146, 104, 66));
    auto seeded = furrows(Color::rgb8(124, 88, 56), 0.16f);
    // Stems start at 0.05, inside ridges 0.16 high, and are 0.17 to 0.23 tall, so 0.06 to 0.12 of
    // each stands clear of the earth.
    addRows(*seeded, 5, 9, 0.2f, 0.11f, Color::rgb8(120, 210, 70), Color::rgb8(150, 230, 90), 0.14f, 3);
    p->seededLand._object = decoration("SeededDecoration", seeded, templates);

    // Watered: dark wet soil, shoots a hand high and puddles between the rows.
    p->wateredLand._material = eng::Material::create("WateredLand", Color::rgb8(70, 52, 42));
    auto watered = std::make_shared<eng::Mesh>("Watered");
    addRows(*watered, 5, 8, 0.3f, 0.08f, sprout, Color::rgb8(120, 196, 80), 0.12f, 5);
    // The puddles lie at x = -1.2, -0.4, 0.4 and 1.2, midway between the five rows of shoots.
    for (int i = 0; i < 4; ++i)
        eng::meshes::addBox(*watered, {-1.2f + 0.8f * float(i), 0.055f, jitter(i, 6) * 2.0f}, kAxes,
                            {0.35f, 0.01f, 1.2f}, Color::rgb8(120, 150, 176));
    p->wateredLand._object = decoration("WateredDecoration", watered, templates);

    // Sprayed: leafy young plants with pale spray spots on the leaves.
    p->sprayedLand._material = eng::Material::create("SprayedLand", Color::rgb8(84, 62, 46));
    auto sprayed = std::make_shared<eng::Mesh>("Sprayed");
    addRows(*sprayed, 5, 7, wheat ? 0.5f : 0.7f, 0.12f, Color::rgb8(70, 150, 60), Color::rgb8(214, 236, 200), 0.14f, 7);
    p->sprayedLand._object = decoration("SprayedDecoration", sprayed, templates);

    // Ripe: dense golden wheat with ears, or tall corn with yellow cobs and tassels.
    p->ripedLand._material = eng::Material::create("RipedLand", Color::rgb8(150, 120, 70));
    auto ripe = std::make_shared<eng::Mesh>("Ripe");
    if (wheat) {
        addRows(*ripe, 7, 11, 0.95f, 0.07f, Color::rgb8(214, 176, 74), Color::rgb8(236, 200, 96), 0.2f, 9);
    } else {
        addRows(*ripe, 4, 5, 2.0f, 0.16f, Color::rgb8(120, 150, 52), Color::rgb8(222, 210, 120), 0.25f, 11);
        // Repeats the layout of 4 rows of 5 without its jitter: i = 7 is row 1, stem 2, at x =
        // -0.41 and z = 0. If the counts in the call above change, the 20, 5 and 3 here must
        // follow. The 0.12 sets the cob to one side of the stem.
        for (int i = 0; i < 20; ++i) {
            const float x = -1.6f + 3.2f * float(i / 5) / 3.0f + 0.12f, z = -1.75f + 3.5f * (float(i % 5) + 0.5f) / 5;
            eng::meshes::addBox(*ripe, {x, 1.1f, z}, kAxes, {0.16f, 0.42f, 0.16f}, Color::rgb8(240, 196, 40));
        }
    }
    p->ripedLand._object = decoration("RipedDecoration", ripe, templates);

    // Harvested: short stubble and loose straw.
    p->cultivatedLand._material = eng::Material::create("CultivatedLand", Color::rgb8(160, 130, 80));
    auto stubble = std::make_shared<eng::Mesh>("Stubble");
    addRows(*stubble, 7, 9, wheat ? 0.14f : 0.3f, wheat ? 0.06f : 0.12f, Color::rgb8(200, 170, 96),
            Color::rgb8(200, 170, 96), 0, 13);
    for (int i = 0; i < 6; ++i)
        eng::meshes::addBox(*stubble, {jitter(i, 14) * 3.0f, 0.07f, jitter(i, 15) * 3.0f}, kAxes,
                            {0.9f, 0.04f, 0.2f}, Color::rgb8(226, 196, 116));
    p->cultivatedLand._object = decoration("CultivatedDecoration", stubble, templates);
    return p;
}

Field_Manager* buildField(eng::Scene& scene, const char* name, FarmType type, CropStatus status,
                          const FieldLayout& layout, std::shared_ptr<Field_Properties> looks) {
    eng::Object* field = scene.createObject(name);
    field->transform.setPosition(layout.corner);
    auto* fm = field->addComponent<Field_Manager>();
    fm->farmType = type;
    // The status is only stored here; the tiles below start with the cleared material whichever
    // stage is asked for.
    fm->cropStatus = status;
    fm->fieldProperties = looks;
    static auto groundMesh = eng::meshes::box({kPatch - 0.1f, 0.1f, kPatch - 0.1f});
    const float s = layout.patch;
    for (int r = 0; r < layout.rows; ++r)
        for (int c = 0; c < layout.columns; ++c) {
            eng::Object* p = eng::createMeshObject("Patch" + std::to_string(r * layout.columns + c), groundMesh,
                                                   looks->clearedLand._material, field);
            p->transform.setLocalPosition({(float(c) + 0.5f) * s, 0.05f, (float(r) + 0.5f) * s});
            // Fits the shared tile to the layout without changing its thickness: a patch of 6
            // gives a scale of 1.5 along x and z.
            p->transform.setLocalScale(glm::vec3(s / kPatch, 1.0f, s / kPatch));
            // A trigger: machines drive over the patches and their working volumes meet them.
            p->addComponent<eng::BoxCollider>(glm::vec3(kPatch - 0.4f, 0.6f, kPatch - 0.4f), glm::vec3(0, 0.3f, 0), true);
            p->addComponent<Crop_Entity>();
        }
    // The border: as many posts as a field's progress leaves out of its children.
    static auto post = eng::meshes::box({0.18f, 1.1f, 0.18f}, Color::rgb8(120, 92, 60));
    static auto postMat = eng::Material::create("FencePost", Color::white());
    const int posts = int(Field_Manager::kNonPatchChildren);
    const float w = float(layout.columns) * s, d = float(layout.rows) * s, perimeter = 2 * (w + d);
    for (int i = 0; i < posts; ++i) {
        // t is a distance along the border, and each failed test takes off the side just passed.
        // With 10 by 10 patches of 4, w and d are 40: t = 90 drops to 50, then 10, and lands on
        // the far side at x = 30, z = 40.6. The posts stand 0.6 outside the patches.
        float t = perimeter * float(i) / float(posts);
        glm::vec3 at;
        if (t < w) at = {t, 0, -0.6f};
        else if ((t -= w) < d) at = {w + 0.6f, 0, t};
        else if ((t -= d) < w) at = {w - t, 0, d + 0.6f};
        else at = {-0.6f, 0, d - (t - w)};
        eng::createMeshObject("Post" + std::to_string(i), post, postMat, field)
            ->transform.setLocalPosition(at + glm::vec3(0, 0.55f, 0));
    }
    return fm;
}

} // namespace content::farm
