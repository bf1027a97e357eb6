/*
 * Drives a camera from mouse input so that it orbits a centre point. create builds the navigation
 * and hands shares of it to the shell's input queues, whose handlers call move, click and scroll.
 * Each change of orientation, distance or centre ends in updateCamPosition, which places the
 * camera from its current forward vector, so orientation must be set before placing.
 */
#include "tarnveld/navigation.hpp"

#include <cmath>
#include <utility>

namespace tarnveld {

OrbitalNavigation::OrbitalNavigation(Shell& shell, std::shared_ptr<Camera> camera, vec3 center, float distance,
                                     float rotateSpeed, float zoomSpeed) {
    camera_ = std::move(camera);
    center_ = center;
    // The factors are fixed from the timestep at construction; a later change of the timestep does
    // not reach them.
    rotateFactor_ = shell.timestep() * rotateSpeed;
    zoomFactor_ = shell.timestep() * zoomSpeed;
    distance_ = distance;
    updateCamPosition();
}

std::shared_ptr<OrbitalNavigation> OrbitalNavigation::create(Shell& shell, std::shared_ptr<Camera> camera,
                                                             vec3 center, float distance, float rotateSpeed,
                                                             float zoomSpeed) {
    // The constructor is protected, so the object already lives in a shared_ptr when subscribe
    // copies that pointer into the handlers.
    const std::shared_ptr<OrbitalNavigation> navigation(
        new OrbitalNavigation(shell, std::move(camera), center, distance, rotateSpeed, zoomSpeed));
    subscribe(shell, navigation);
    return navigation;
}

void OrbitalNavigation::subscribe(Shell& shell, const std::shared_ptr<OrbitalNavigation>& navigation) {
    shell.mouseMoveEventQueue() += [navigation](MouseMoveEvent event) { navigation->move(event); };
    shell.mouseButtonEventQueue() += [navigation](MouseButtonEvent event) { navigation->click(event); };
    shell.scrollEventQueue() += [navigation](ScrollEvent event) { navigation->scroll(event); };
}

void OrbitalNavigation::move(const MouseMoveEvent& event) {
    const vec2 cursor = event.position();
    // The first move event only records the cursor; without hasLastPosition_ the turn would be
    // measured from the unset lastPosition_.
    if (dragging_ && hasLastPosition_) {
        const float yaw = -(cursor.x - lastPosition_.x) * rotateFactor_;
        const float pitch = -(cursor.y - lastPosition_.y) * rotateFactor_;
        // Both turns are applied on the left, about axes of the camera's current
        // frame; the second reads the frame that the first left behind.
        if (std::fabs(yaw) > 0)
            camera_->orientation(normalise(axisRotation(yaw, camera_->up()) * camera_->orientation()));
        if (std::fabs(pitch) > 0) {
            const vec3 right = normalise(cross(camera_->forward(), camera_->up()));
            camera_->orientation(normalise(axisRotation(pitch, right) * camera_->orientation()));
        }
        updateCamPosition();
    }
    // Recorded even when not dragging, so a drag measures from the latest cursor position rather
    // than from where the cursor was before the button went down.
    lastPosition_ = cursor;
    hasLastPosition_ = true;
}

void OrbitalNavigation::click(const MouseButtonEvent& event) { dragging_ = event.press(); }

void OrbitalNavigation::scroll(const ScrollEvent& event) {
    // Example: distance 5, zoomFactor 0.5 and yoffset 2 give 6.
    distance_ = float(double(distance_) + double(zoomFactor_) * event.yoffset);
    updateCamPosition();
}

vec3 OrbitalNavigation::center() const { return center_; }

void OrbitalNavigation::center(vec3 center) {
    center_ = center;
    updateCamPosition();
}

void OrbitalNavigation::updateCamPosition() { camera_->position(center_ - camera_->forward() * distance_); }

}  // namespace tarnveld
