// The background star field: 20000 points between 200 and 600 units from the
// origin, crowding toward a band tilted 0.271π about the x axis, each with a size
// and a luminosity, drawn as alpha-blended points without depth writes.
#pragma once

#include <memory>
#include <vector>

#include "tarnveld/camera.hpp"
#include "tarnveld/mesh.hpp"
#include "tarnveld/renderer.hpp"
#include "tarnveld/shell.hpp"

namespace velquor {

class Stars {
public:
    Stars(tarnveld::Shell& shell, std::shared_ptr<tarnveld::Camera> camera);
    virtual ~Stars() = default;
    Stars(const Stars&) = delete;
    Stars& operator=(const Stars&) = delete;

    // One random star position (five draws).
    virtual tarnveld::vec3 randomStarPosition();
    virtual void initStarRenderer(tarnveld::Shell& shell);
    // Builds the 20000 star vertices: position, "starSize", "starLuminosity".
    virtual void initStarMesh();
    // Draws the stars with program point size on and depth writes off, then sets
    // both back.
    virtual void render(float);

    std::shared_ptr<tarnveld::Camera> camera;
    std::shared_ptr<tarnveld::Mesh> mesh;
    std::shared_ptr<tarnveld::Renderer> renderer;
};

// The star vertices of a field: 20000 times a position from randomStarPosition,
// then "starSize" and "starLuminosity" (eight draws a star).
std::vector<float> starVertices(Stars& stars);

}  // namespace velquor
