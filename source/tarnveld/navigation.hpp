// Orbital navigation: turns a camera about a centre point while the mouse is
// dragged with any button held, and moves it nearer or farther with the scroll
// wheel. Pure arithmetic over the shell's input queues: nothing here touches
// OpenGL.
#pragma once

#include <limits>
#include <memory>

#include "tarnveld/camera.hpp"
#include "tarnveld/linalg.hpp"
#include "tarnveld/shell.hpp"

namespace tarnveld {

// Keeps the camera on a sphere about center: after every change it makes, the
// camera stands at center - forward × distance and so, for a positive distance,
// faces the centre. There is no fixed world up: the pitch is not limited.
class OrbitalNavigation {
public:
    // Takes the rotate and zoom factors as the speeds times the shell's
    // timestep, places the camera, then appends move, click and scroll to the
    // shell's mouse-move, mouse-button and scroll queues. Those handlers share the
    // navigation's ownership, so the queues keep it alive as long as they hold
    // them.
    static std::shared_ptr<OrbitalNavigation> create(Shell& shell, std::shared_ptr<Camera> camera, vec3 center,
                                                     float distance, float rotateSpeed, float zoomSpeed);
    virtual ~OrbitalNavigation() = default;
    OrbitalNavigation(const OrbitalNavigation&) = delete;
    OrbitalNavigation& operator=(const OrbitalNavigation&) = delete;

    // While dragging, turns the camera about its up axis by the horizontal and
    // about its right axis by the vertical cursor displacement since the last
    // move event, and places it; every event then records the cursor position.
    virtual void move(const MouseMoveEvent& event);
    // Dragging is on after a press of any button and off after any other event.
    virtual void click(const MouseButtonEvent& event);
    // distance += zoomFactor × the vertical offset (in double), then places the
    // camera. The horizontal offset is not used.
    virtual void scroll(const ScrollEvent& event);
    virtual vec3 center() const;
    // Stores the centre, then places the camera.
    virtual void center(vec3 center);

    // camera.position = center - camera.forward × distance.
    void updateCamPosition();

protected:
    // Everything create does before it subscribes the navigation.
    OrbitalNavigation(Shell& shell, std::shared_ptr<Camera> camera, vec3 center, float distance, float rotateSpeed,
                      float zoomSpeed);
    // Appends move, click and scroll, each holding a share of the navigation, to
    // the shell's mouse-move, mouse-button and scroll queues.
    static void subscribe(Shell& shell, const std::shared_ptr<OrbitalNavigation>& navigation);

    static constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    // The cursor position of the previous move event; not read before the first.
    vec2 lastPosition_{std::numeric_limits<float>::min(), std::numeric_limits<float>::min()};
    bool hasLastPosition_ = false;
    std::shared_ptr<Camera> camera_;
    vec3 center_;
    float distance_ = nan;
    // Radians per unit of cursor movement.
    float rotateFactor_ = nan;
    // Change of distance per unit of vertical scroll offset.
    float zoomFactor_ = nan;
    bool dragging_ = false;
};

}  // namespace tarnveld
