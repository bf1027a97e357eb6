// The viewer as main builds it: the window title, the viewer camera, the planet
// and the star field on a shell, the four render handlers in their order and
// the camera following window resizes. Shared by main, the frame benchmark and
// the tests, so that each runs the same wiring.
#pragma once

#include <memory>

#include "tarnveld/camera.hpp"
#include "tarnveld/shell.hpp"
#include "velquor/planet.hpp"
#include "velquor/stars.hpp"

namespace velquor {

struct Viewer {
    std::shared_ptr<tarnveld::PerspectiveCam> camera;
    std::shared_ptr<Planet> planet;
    std::shared_ptr<Stars> stars;
};

// Titles the shell's window "Velquor", makes the camera (50 degrees, near 0.1,
// far 10000) from its framebuffer size, the planet and the stars, and appends
// to the render queue renderDepth, renderPlanetAndMoon, the stars' render and
// renderAtmosphere, then to the resize queue the camera's resize. The queues
// keep the planet, the stars and the camera for as long as they are kept.
Viewer buildViewer(tarnveld::Shell& shell);

}  // namespace velquor
