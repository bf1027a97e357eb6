/*
 * Turns a direction and an up vector into a quaternion, and keeps scene nodes' transforms current.
 * orientationFromDirections builds an orthonormal frame and converts its rotation matrix to a
 * quaternion ordered w, x, y, z. Every SceneNode write reaches its private Transform base, whose
 * hook, updateTransform, hands this node's model down to each child.
 */
#include "tarnveld/actor.hpp"

#include <cmath>

namespace tarnveld {

// Example: dir (0, 0, 1) and up (0, 1, 0) give f (0, 0, 1), r (1, 0, 0) and u (0, 1, 0). Then t is
// 3 and s is 2, so the result is w 1 with x, y and z 0: the identity.
quat orientationFromDirections(vec3 dir, vec3 up) {
    const vec3 f = normalise(dir);
    const vec3 r = normalise(cross(up, f));
    const vec3 u = cross(f, r);
    // The diagonal of the matrix whose columns are r, u and f.
    const float m00 = r.x, m11 = u.y, m22 = f.z;
    const float t = (m00 + m11) + m22;
    // Each radicand is formed and its root taken in double; the root is then
    // rounded, and the rest is float arithmetic.
    const auto root = [](double radicand) { return float(std::sqrt(radicand)); };
    if (t > 0) {
        const float s = root(double(t) + 1);
        const float k = 0.5f / s;
        return {s * 0.5f, (u.z - f.y) * k, (f.x - r.z) * k, (r.y - u.x) * k};
    }
    // With t not positive, the largest diagonal entry picks the branch. Its radicand, 1 + 2m − t,
    // is then the largest of the three, which keeps k = 0.5 / s as small as it can be.
    if (m00 >= m11 && m00 >= m22) {
        const float s = root(1 + double(m00) - m11 - m22);
        const float k = 0.5f / s;
        return {(u.z - f.y) * k, s * 0.5f, (r.y + u.x) * k, (r.z + f.x) * k};
    }
    if (m11 > m22) {
        const float s = root(1 + double(m11) - m00 - m22);
        const float k = 0.5f / s;
        return {(f.x - r.z) * k, (r.y + u.x) * k, s * 0.5f, (u.z + f.y) * k};
    }
    const float s = root(1 + double(m22) - m00 - m11);
    const float k = 0.5f / s;
    return {(r.y - u.x) * k, (r.z + f.x) * k, (u.z + f.y) * k, s * 0.5f};
}

// ---- SceneNode ------------------------------------------------------------------

SceneNode::SceneNode() { updateTransform(); }

void SceneNode::updateTransform() {
    // Over the children present at entry; each is held while it updates.
    const std::size_t count = children.size();
    // Indexing rather than iterating keeps the loop valid if the vector grows and reallocates
    // during a child's update.
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<SceneNode> child = children[i];
        child->parentTransform(model());
        child->updateTransform();
    }
}

// Forwarding to the private base lets Transform's own reads go through these virtuals and see a
// subclass's overrides. worldPosition, for example, calls position and model.
vec3 SceneNode::position() const { return Transform::position(); }
void SceneNode::position(vec3 position) { Transform::position(position); }
vec3 SceneNode::scale() const { return Transform::scale(); }
void SceneNode::scale(vec3 scale) { Transform::scale(scale); }
quat SceneNode::orientation() const { return Transform::orientation(); }
void SceneNode::orientation(quat orientation) { Transform::orientation(orientation); }
mat4 SceneNode::parentTransform() const { return Transform::parentTransform(); }
void SceneNode::parentTransform(const mat4& transform) { Transform::parentTransform(transform); }
mat4 SceneNode::model() const { return Transform::model(); }
vec3 SceneNode::worldPosition() const { return Transform::worldPosition(); }
vec3 SceneNode::forward() const { return Transform::forward(); }
vec3 SceneNode::up() const { return Transform::up(); }
void SceneNode::setOrientation(vec3 dir, vec3 up) { Transform::setOrientation(dir, up); }

void SceneNode::addChild(std::shared_ptr<SceneNode> child) {
    children.push_back(child);
    child->parentTransform(model());
    child->updateTransform();
}

}  // namespace tarnveld
