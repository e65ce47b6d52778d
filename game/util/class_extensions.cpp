/*
 * Edits scene objects in place through their transform and parent, and projects a point onto a
 * line. Nothing is kept between calls. The axis setters read the whole position, replace one
 * coordinate and write it back.
 */
#include "game/util/class_extensions.h"

#include "engine/physics/physics.h"

#include <glm/geometric.hpp>

#include <vector>

void _ClassExtensions::DestroyChildren(eng::Object& parent) {
    const std::vector<eng::Object*> children = parent.children(); // copied first: destroying edits the list
    for (eng::Object* c : children) eng::destroy(c);
}

void _ClassExtensions::MoveChildren(eng::Object& from, eng::Object& to) {
    // A copy again, since each setParent() call changes the child list being moved.
    const std::vector<eng::Object*> children = from.children();
    for (eng::Object* c : children) c->setParent(&to);
}

std::uint32_t _ClassExtensions::GetLayerCollisionMask(const eng::Object& g, int layer) {
    return eng::Physics::getLayerCollisionMask(layer == -1 ? g.layer : layer);
}

void _ClassExtensions::ResetTransform(eng::Object& g) {
    g.transform.setPosition(glm::vec3(0.0f));
    // glm::quat takes w first, so this is the identity rotation.
    g.transform.setLocalRotation(glm::quat(1, 0, 0, 0));
    g.transform.setLocalScale(glm::vec3(1.0f));
}

void _ClassExtensions::SetPositionX(eng::Object& g, float value) {
    glm::vec3 p = g.transform.position();
    p.x = value;
    g.transform.setPosition(p);
}

void _ClassExtensions::SetPositionY(eng::Object& g, float value) {
    glm::vec3 p = g.transform.position();
    p.y = value;
    g.transform.setPosition(p);
}

void _ClassExtensions::SetPositionZ(eng::Object& g, float value) {
    glm::vec3 p = g.transform.position();
    p.z = value;
    g.transform.setPosition(p);
}

glm::vec3 _ClassExtensions::NearestPointOnLine(glm::vec3 lineDirection, glm::vec3 point, glm::vec3 pointOnLine,
                                               bool isNormalized) {
    glm::vec3 d = lineDirection;
    if (!isNormalized) {
        const float len = glm::length(d);
        if (len <= 0.0f) return pointOnLine; // no direction: no line to project onto
        d /= len;
    }
    // With pointOnLine at the origin, direction (0, 0, 2) and point (3, 4, 5), d is (0, 0, 1), the
    // dot product 5 and the result (0, 0, 5). Passing isNormalized for that direction would give
    // (0, 0, 20), so the flag needs a unit vector.
    return pointOnLine + d * glm::dot(point - pointOnLine, d);
}

void _ClassExtensions::SetTransparency(eng::Image* image, float p_transparency) {
    if (image) image->color.a = p_transparency;
}
