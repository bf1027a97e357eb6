/*
 * Keeps a camera's view and projection matrices current from its position, orientation and near
 * and far planes, with perspective and orthographic cameras each supplying its own projection. The
 * base constructor computes only the view. Each derived constructor computes the projection once
 * its own fields are set, because the base cannot reach the derived calculateProjection during
 * construction. Every setter stores its value and then recomputes the matrix it affects.
 */
#include "tarnveld/camera.hpp"

#include <cmath>

namespace tarnveld {

// ---- Camera ---------------------------------------------------------------------

Camera::Camera(vec3 position, quat orientation, float nearPlane, float farPlane) {
    // Fields are written directly, so the transform hook does not fire before the planes are
    // stored; the view is computed once, just below.
    position_.value = position;
    orientation_.value = orientation;
    nearPlane_ = nearPlane;
    farPlane_ = farPlane;
    recalculateView();
}

void Camera::recalculateView() {
    const vec3 eye = position();
    // Looks from the eye one unit along forward(), with up() as the up direction.
    view_ = lookAt(eye, eye + forward(), up());
}

vec3 Camera::position() const { return Transform::position(); }
void Camera::position(vec3 position) { Transform::position(position); }
quat Camera::orientation() const { return Transform::orientation(); }
void Camera::orientation(quat orientation) { Transform::orientation(orientation); }
mat4 Camera::model() const { return Transform::model(); }
vec3 Camera::worldPosition() const { return Transform::worldPosition(); }
vec3 Camera::forward() const { return Transform::forward(); }
vec3 Camera::up() const { return Transform::up(); }
void Camera::setOrientation(vec3 dir, vec3 up) { Transform::setOrientation(dir, up); }

void Camera::recalculateProjection() { projection_ = calculateProjection(); }

void Camera::nearPlane(float distance) {
    nearPlane_ = distance;
    recalculateProjection();
}

void Camera::farPlane(float distance) {
    farPlane_ = distance;
    recalculateProjection();
}

void Camera::set(vec3 position, vec3 dir, vec3 up) {
    position_.value = position;
    // setOrientation goes through the Transform; the explicit recalculateView afterwards also
    // covers the position stored directly above.
    setOrientation(dir, up);
    recalculateView();
}

// ---- PerspectiveCam ---------------------------------------------------------------

PerspectiveCam::PerspectiveCam(vec2i size, float fieldOfView)
    : Camera({0, 0, 5}, {1, 0, 0, 0}, 1, 100), size_(size), fieldOfView_(fieldOfView) {
    recalculateProjection();
}

void PerspectiveCam::resize(vec2i size) {
    size_ = size;
    recalculateProjection();
}

mat4 PerspectiveCam::calculateProjection() const {
    // A height of 0 makes the aspect non-finite, and the frustum with it.
    const float aspect = float(size_.x) / float(size_.y);
    // π/360: half the field of view, in radians, per degree.
    const double halfAngle = fieldOfView_ * 0.0087266462599716478846;
    // At 90 degrees, halfAngle is π/4 and tan is 1, so top equals the near plane. With near 1 and
    // an 800×600 size, top is 1 and right is 1.333.
    const float top = float(nearPlane() * std::tan(halfAngle));
    const float right = top * aspect;
    return frustum(-right, right, -top, top, nearPlane(), farPlane());
}

float PerspectiveCam::fieldOfView() const { return fieldOfView_; }

void PerspectiveCam::fieldOfView(float degrees) {
    fieldOfView_ = degrees;
    recalculateProjection();
}

// ---- OrthographicCam --------------------------------------------------------------

OrthographicCam::OrthographicCam(vec2i size, float halfHeight)
    : Camera({0, 0, 5}, {1, 0, 0, 0}, 1, 100), size_(halfHeight) {
    // Sets aspect_, which is NaN until here, and then computes the projection.
    resize(size);
}

void OrthographicCam::resize(vec2i size) {
    aspect_ = float(size.x) / float(size.y);
    recalculateProjection();
}

mat4 OrthographicCam::calculateProjection() const {
    // Half-height 2 with aspect 2 gives x in [-4, 4] and y in [-2, 2].
    const float halfWidth = size_ * aspect_;
    return ortho(-halfWidth, halfWidth, -size_, size_, nearPlane(), farPlane());
}

void OrthographicCam::size(float halfHeight) {
    size_ = halfHeight;
    recalculateProjection();
}

float OrthographicCam::size() const { return size_; }

}  // namespace tarnveld
