// What the OpenGL tests share: the thread's shell, whose one window and context
// serve the whole test binary, shells of their own over that window, reading
// back the window's pixels, and drawing a fragment stage over a whole target.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tarnveld/gl.hpp"
#include "tarnveld/primitives.hpp"
#include "tarnveld/renderer.hpp"
#include "tarnveld/shell.hpp"

namespace gltest {

// The shell, made with its window and context by the first call.
inline tarnveld::Shell& shell() { return tarnveld::Shell::mainShell(); }

// A shell over the test binary's window with queues of its own, so that each
// scene built on one registers its handlers apart from every other test. Its
// window's events still reach the thread's shell, which installed the callbacks.
class SceneShell : public tarnveld::Shell {
public:
    explicit SceneShell(float timestep = 1.0f / 60.0f) : Shell(timestep, shell().window()) {}
};

// Scroll clicks as the wheel gives them, delivered to `shell`'s scroll queue:
// negative ones bring the viewer's camera nearer, each by 40/60 units.
inline void scroll(tarnveld::Shell& shell, int clicks) {
    for (int i = 0; i < std::abs(clicks); ++i)
        shell.scrollEventQueue()(tarnveld::ScrollEvent{0, clicks < 0 ? -1.0 : 1.0});
}

// RGBA bytes of a framebuffer, rows bottom first as OpenGL reads them.
struct Pixels {
    tarnveld::vec2i size;
    std::vector<std::uint8_t> rgba;

    // The pixel at column x of row y, row 0 being the bottom one.
    std::array<std::uint8_t, 4> at(int x, int y) const {
        const auto i = (std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Reads the bound read framebuffer's pixels from the origin up to `size`.
inline Pixels readPixels(tarnveld::vec2i size) {
    Pixels pixels{size, std::vector<std::uint8_t>(std::size_t(size.x) * std::size_t(size.y) * 4)};
    tarnveld::glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
    return pixels;
}

// Reads the window's back buffer whole. The default framebuffer is 4x
// multisampled, which glReadPixels cannot read, so it is first resolved by a
// blit into a single-sample framebuffer. The read and draw framebuffer
// bindings are restored afterwards.
inline Pixels readWindowPixels() {
    using namespace tarnveld;
    const vec2i size = shell().window().framebufferSize();

    GLint readBinding = 0, drawBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);

    GLuint resolved = 0, colour = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glGenFramebuffers(1, &resolved);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    Pixels pixels = readPixels(size);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawBinding));
    glDeleteFramebuffers(1, &resolved);
    glDeleteRenderbuffers(1, &colour);
    return pixels;
}

// A vertex stage that takes its positions as clip coordinates.
inline constexpr const char* clipSpaceVertex = R"(#version 330 core
in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

// What a renderer built on clipSpaceVertex draws over the whole of its target.
// The window is bound first, so that the draw's switch to the target sets its
// viewport and clears it; the draw leaves the target bound.
inline Pixels drawnOverTarget(tarnveld::Renderer& renderer) {
    using namespace tarnveld;
    RenderTarget::bindWindow(shell().window().framebufferSize());
    renderer.render(quad(2, 2, {"position", 3}, {"normal", 3}, {"texCoords", 2}));
    return readPixels(renderer.target->size());
}

}  // namespace gltest
