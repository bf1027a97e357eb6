/*
 * Sets up the viewer's scene on a shell, with one perspective camera shared by the planet, the
 * stars and the resize handler.
 */
#include "velquor/viewer.hpp"

namespace velquor {

Viewer buildViewer(tarnveld::Shell& shell) {
    shell.window().title("Velquor");
    auto camera = std::make_shared<tarnveld::PerspectiveCam>(shell.window().framebufferSize(), 50.0f);
    camera->nearPlane(0.1f);
    camera->farPlane(10000.0f);
    auto planet = Planet::create(shell, camera);
    auto stars = std::make_shared<Stars>(shell, camera);
    // Each handler copies its shared pointer, so the queues keep these objects alive; the stars
    // come after the planet and moon and before the atmosphere.
    shell.renderQueue() += [planet](float frameTime) { planet->renderDepth(frameTime); };
    shell.renderQueue() += [planet](float frameTime) { planet->renderPlanetAndMoon(frameTime); };
    shell.renderQueue() += [stars](float frameTime) { stars->render(frameTime); };
    shell.renderQueue() += [planet](float frameTime) { planet->renderAtmosphere(frameTime); };
    // resizeViewerCamera
    shell.resizeEventQueue() += [camera](const tarnveld::ResizeEvent& event) { camera->resize(event.size()); };
    return {camera, planet, stars};
}

}  // namespace velquor
