// What the OpenGL tests share: the thread's shell, whose one window and context
// serve the whole test binary, shells of their own over that window, and
// reading back the window's pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tarnveld/gl.hpp"
#include "tarnveld/shell.hpp"

namespace gltest {

// The shell, made with its window and context by the first call.
inline tarnveld::Shell& shell() { return tarnveld::Shell::mainShell(); }

// A shell over the test binary's window with queues of its own, so that each
// scene built on one registers its handlers apart from every other test.
class SceneShell : public tarnveld::Shell {
public:
    SceneShell() : Shell(1.0f / 60.0f, shell().window()) {}
};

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

// Reads the window's back buffer whole. The default framebuffer is 4x
// multisampled, which glReadPixels cannot read, so it is first resolved by a
// blit into a single-sample framebuffer. The read and draw framebuffer
// bindings are restored afterwards.
inline Pixels readWindowPixels() {
    using namespace tarnveld;
    Pixels pixels{shell().window().framebufferSize(), {}};
    pixels.rgba.resize(std::size_t(pixels.size.x) * std::size_t(pixels.size.y) * 4);

    GLint readBinding = 0, drawBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);

    GLuint resolved = 0, colour = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixels.size.x, pixels.size.y);
    glGenFramebuffers(1, &resolved);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, pixels.size.x, pixels.size.y, 0, 0, pixels.size.x, pixels.size.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    glReadPixels(0, 0, pixels.size.x, pixels.size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());

    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawBinding));
    glDeleteFramebuffers(1, &resolved);
    glDeleteRenderbuffers(1, &colour);
    return pixels;
}

}  // namespace gltest
