// The viewer's entry point: the shell and its window, the viewer camera, the
// planet and the star field, the order of the four render handlers, and the
// camera following window resizes. Returns 0 when the window is closed.
#include <memory>

#include "tarnveld/camera.hpp"
#include "tarnveld/shell.hpp"
#include "velquor/planet.hpp"
#include "velquor/stars.hpp"

namespace velquor {

int main() {
    tarnveld::Shell& shell = tarnveld::Shell::mainShell();
    shell.window().title("Velquor");
    auto camera = std::make_shared<tarnveld::PerspectiveCam>(shell.window().framebufferSize(), 50.0f);
    camera->nearPlane(0.1f);
    camera->farPlane(10000.0f);
    // The queues keep the planet and the stars for the rest of the process.
    auto planet = std::make_shared<Planet>(shell, camera);
    auto stars = std::make_shared<Stars>(shell, camera);
    shell.renderQueue() += [planet](float frameTime) { planet->renderDepth(frameTime); };
    shell.renderQueue() += [planet](float frameTime) { planet->renderPlanetAndMoon(frameTime); };
    shell.renderQueue() += [stars](float frameTime) { stars->render(frameTime); };
    shell.renderQueue() += [planet](float frameTime) { planet->renderAtmosphere(frameTime); };
    // resizeViewerCamera
    shell.resizeEventQueue() += [camera](const tarnveld::ResizeEvent& event) { camera->resize(event.size()); };
    shell.run();
    return 0;
}

}  // namespace velquor

int main() { return tarnveld::runApplication(velquor::main); }
