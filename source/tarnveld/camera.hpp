// Cameras: a transform (position and orientation) with the view and projection
// matrices through which renderers draw. Both matrices are kept up to date
// eagerly, so readers only copy them. Pure arithmetic: nothing here touches
// OpenGL.
#pragma once

#include <limits>

#include "tarnveld/actor.hpp"
#include "tarnveld/linalg.hpp"

namespace tarnveld {

// The base of the cameras. Every change of position or orientation recomputes the
// view at once; every change of a projection parameter recomputes the projection
// at once. Shared by reference: its creator, the renderers made with it and the
// navigation that moves it hold the same object.
class Camera : private Transform<Camera, TransformFields{.hasPosition = true, .hasOrientation = true}> {
public:
    // Stores the four values, then recomputes the view. The projection is left to
    // the concrete constructor, once its own fields are set.
    Camera(vec3 position, quat orientation, float nearPlane, float farPlane);
    virtual ~Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // view = the look-at matrix of the position, position + forward and up.
    virtual void recalculateView();

    // Writes end by recomputing the view. A camera's model is T(position) ×
    // R(orientation), without scale.
    virtual vec3 position() const;
    virtual void position(vec3 position);
    virtual quat orientation() const;
    virtual void orientation(quat orientation);
    virtual mat4 model() const;
    virtual vec3 worldPosition() const;
    virtual vec3 forward() const;
    virtual vec3 up() const;
    virtual void setOrientation(vec3 dir, vec3 up);

    // Takes a framebuffer size in pixels and recomputes the projection.
    virtual void resize(vec2i size) = 0;
    // The projection for the current fields; changes nothing.
    virtual mat4 calculateProjection() const = 0;
    // projection = calculateProjection().
    virtual void recalculateProjection();

    float nearPlane() const { return nearPlane_; }
    // Stores the distance, then recomputes the projection.
    void nearPlane(float distance);
    float farPlane() const { return farPlane_; }
    // Stores the distance, then recomputes the projection.
    void farPlane(float distance);

    // Stores position without the hook, then setOrientation(dir, up) and one more
    // recalculateView. Afterwards forward() is -normalise(dir).
    void set(vec3 position, vec3 dir, vec3 up);

    mat4 view() const { return view_; }
    mat4 projection() const { return projection_; }
    // projection × view: world to clip coordinates.
    mat4 viewProjection() const { return projection_ * view_; }

private:
    friend Transform;
    static constexpr auto transformHook = &Camera::recalculateView;

    mat4 view_;
    mat4 projection_;
    float nearPlane_;
    float farPlane_;
};

// A symmetric frustum from a vertical field of view in degrees and the aspect of
// a framebuffer size. Starts at (0, 0, 5) with the identity orientation, near
// plane 1 and far plane 100.
class PerspectiveCam : public Camera {
public:
    PerspectiveCam(vec2i size, float fieldOfView);

    // Stores the size, then recomputes the projection.
    void resize(vec2i size) override;
    // glFrustum's matrix with top = near × tan(fieldOfView / 2), right = top × aspect.
    mat4 calculateProjection() const override;

    virtual float fieldOfView() const;
    // Stores the full vertical field of view in degrees, then recomputes the
    // projection.
    virtual void fieldOfView(float degrees);

private:
    vec2i size_;
    float fieldOfView_;
};

// A symmetric box from a half-height in world units and an aspect. Starts at
// (0, 0, 5) with the identity orientation, near plane 1 and far plane 100; the
// framebuffer size given to it is not kept, only its aspect.
class OrthographicCam : public Camera {
public:
    OrthographicCam(vec2i size, float halfHeight);

    // aspect = width / height; the half-height stays, so only the box's width
    // changes. A height of 0 gives a non-finite projection until the next resize.
    void resize(vec2i size) override;
    // glOrtho's matrix of the box ±size × aspect by ±size.
    mat4 calculateProjection() const override;

    // Stores the half-height, then recomputes the projection.
    virtual void size(float halfHeight);
    virtual float size() const;

private:
    float aspect_ = std::numeric_limits<float>::quiet_NaN();
    float size_;
};

}  // namespace tarnveld
