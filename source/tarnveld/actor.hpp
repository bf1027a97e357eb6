// Placing things in the world: the transform component (position, scale,
// orientation and, for scene nodes, the transform handed down by the parent),
// the scene nodes that hand their model matrices down to their children, and the
// plain actor record. Pure arithmetic: nothing here touches OpenGL.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarnveld/linalg.hpp"

namespace tarnveld {

class Mesh;

// ---- the transform component ------------------------------------------------

// Which fields an owner's transform has.
struct TransformFields {
    bool hasPosition = false;
    bool hasScale = false;
    bool hasOrientation = false;
    bool hasParent = false;
};

// The orientation that turns the local axes +x, +y and +z onto Rt, U and F, where
// F = normalise(dir), Rt = normalise(cross(up, F)) and U = cross(F, Rt). The
// result is not normalised: a zero dir, or an up along dir, gives a quaternion
// that is not of unit length.
quat orientationFromDirections(vec3 dir, vec3 up);

namespace detail {

// A field that exists only when present is true, starting at initial.
template <bool present, auto initial>
struct TransformField {
    std::remove_const_t<decltype(initial)> value = initial;
};

template <auto initial>
struct TransformField<false, initial> {};

}  // namespace detail

// The transform component shared by Actor, SceneNode and Camera. Owner derives
// from it, befriends it and names its change hook, the operation called after
// every write, as `static constexpr auto transformHook = &Owner::hook;`. Derived
// values are computed anew at every call and call no hook. SceneNode and Camera
// inherit it privately and expose its operations as their own virtual ones.
//
// The default orientation is w 0, x 0, y 0, z 1: a half-turn about +z, not the
// identity. Nothing is normalised on storage.
template <class Owner, TransformFields fields>
class Transform {
public:
    vec3 position() const requires(fields.hasPosition) { return position_.value; }
    // Stores the position, then calls the hook.
    void position(vec3 position) requires(fields.hasPosition) { store(position_, position); }

    vec3 scale() const requires(fields.hasScale) { return scale_.value; }
    void scale(vec3 scale) requires(fields.hasScale) { store(scale_, scale); }

    quat orientation() const requires(fields.hasOrientation) { return orientation_.value; }
    void orientation(quat orientation) requires(fields.hasOrientation) { store(orientation_, orientation); }

    mat4 parentTransform() const requires(fields.hasParent) { return parentTransform_.value; }
    void parentTransform(const mat4& transform) requires(fields.hasParent) { store(parentTransform_, transform); }

    // S(scale) × T(position) × R(orientation) × parentTransform, over the fields
    // the owner has: the parent transform acts first on a vertex, and the scale
    // also scales the translation.
    mat4 model() const {
        mat4 m;
        if constexpr (fields.hasParent) m = parentTransform_.value;
        if constexpr (fields.hasOrientation) m = rotation(orientation_.value) * m;
        if constexpr (fields.hasPosition) m = translation(position_.value) * m;
        if constexpr (fields.hasScale) m = scaling(scale_.value) * m;
        return m;
    }

    // model × (position, 1), both read through the owner's own operations: the
    // position enters twice, once through the translation and once as the point.
    vec3 worldPosition() const requires(fields.hasPosition) {
        const vec3 p = owner().position();
        const vec4 w = owner().model() * vec4{p.x, p.y, p.z, 1};
        return {w.x, w.y, w.z};
    }

    // The orientation applied to (0, 0, -1), not normalised.
    vec3 forward() const requires(fields.hasOrientation) { return orientation_.value * vec3{0, 0, -1}; }
    // The orientation applied to (0, 1, 0), not normalised.
    vec3 up() const requires(fields.hasOrientation) { return orientation_.value * vec3{0, 1, 0}; }

    // Stores orientationFromDirections(dir, up), then calls the hook once.
    // Afterwards forward() is -normalise(dir).
    void setOrientation(vec3 dir, vec3 up) requires(fields.hasOrientation) {
        store(orientation_, orientationFromDirections(dir, up));
    }

protected:
    // The owner writes these directly only where a write must bypass the hook.
    [[no_unique_address]] detail::TransformField<fields.hasPosition, vec3{0, 0, 0}> position_;
    [[no_unique_address]] detail::TransformField<fields.hasScale, vec3{1, 1, 1}> scale_;
    [[no_unique_address]] detail::TransformField<fields.hasOrientation, quat{0, 0, 0, 1}> orientation_;
    [[no_unique_address]] detail::TransformField<fields.hasParent, mat4{}> parentTransform_;

private:
    template <class Field, class Value>
    void store(Field& field, const Value& value) {
        field.value = value;
        (static_cast<Owner&>(*this).*Owner::transformHook)();
    }

    const Owner& owner() const { return static_cast<const Owner&>(*this); }
};

// ---- scene nodes --------------------------------------------------------------

// A node of a scene tree: a transform, an optional mesh and the child nodes, which
// receive this node's model matrix as their parent transform whenever this node's
// transform changes. Drawing does not walk the tree: a renderer draws exactly the
// nodes it is given.
class SceneNode : private Transform<SceneNode, TransformFields{.hasPosition = true, .hasScale = true, .hasOrientation = true, .hasParent = true}> {
public:
    // The default transform; calls updateTransform once.
    SceneNode();
    virtual ~SceneNode() = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // The change hook: for each child present at entry, in order, writes this
    // node's model as its parent transform (which runs its hook) and then brings
    // it up to date once more. A node k levels below runs 2^k times.
    virtual void updateTransform();

    // Every write ends with updateTransform, so the whole subtree follows at once.
    virtual vec3 position() const;
    virtual void position(vec3 position);
    virtual vec3 scale() const;
    virtual void scale(vec3 scale);
    virtual quat orientation() const;
    virtual void orientation(quat orientation);
    virtual mat4 parentTransform() const;
    virtual void parentTransform(const mat4& transform);
    virtual mat4 model() const;
    virtual vec3 worldPosition() const;
    virtual vec3 forward() const;
    virtual vec3 up() const;
    virtual void setOrientation(vec3 dir, vec3 up);

    // Appends child, writes this node's model as its parent transform and brings
    // it up to date once more. The child must not be null, nor this node or one
    // above it.
    virtual void addChild(std::shared_ptr<SceneNode> child);

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<SceneNode>> children;

private:
    friend Transform;
    static constexpr auto transformHook = &SceneNode::updateTransform;
};

// ---- actors -------------------------------------------------------------------

// A plain value: a transform without a parent and a mesh. Its change hook does
// nothing, so a write changes only the field. A copy has its own transform and
// the same mesh.
class Actor : public Transform<Actor, TransformFields{.hasPosition = true, .hasScale = true, .hasOrientation = true}> {
public:
    explicit Actor(std::shared_ptr<Mesh> mesh) : mesh(std::move(mesh)) {}

    std::shared_ptr<Mesh> mesh;

private:
    friend Transform;
    void unchanged() {}
    static constexpr auto transformHook = &Actor::unchanged;
};

}  // namespace tarnveld
