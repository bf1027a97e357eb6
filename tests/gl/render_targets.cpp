// Render targets against the real driver: what a new target leaves bound and
// recorded, incomplete sizes and what they leave behind, and what destruction
// releases.
#include <gtest/gtest.h>

#include "context.hpp"
#include "spy.hpp"
#include "tarnveld/renderer.hpp"

using namespace tarnveld;

namespace {

// The value starts at -1 so that a query which writes nothing cannot pass for a real value such as
// binding 0.
GLint integer(GLenum query) {
    GLint value = -1;
    glGetIntegerv(query, &value);
    return value;
}

// This reads from whatever framebuffer is bound to GL_FRAMEBUFFER at the time. It starts at -1 for
// the same reason as integer.
GLint attachedName(GLenum attachment) {
    GLint name = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

// Binding the window before and after each test means every test starts with the window recorded.
// A test that stops early therefore cannot leave its target bound for the next one.
class RenderTargets : public testing::Test {
protected:
    void SetUp() override { RenderTarget::bindWindow(gltest::shell().window().framebufferSize()); }
    void TearDown() override { RenderTarget::bindWindow(gltest::shell().window().framebufferSize()); }
};

}  // namespace

TEST_F(RenderTargets, ANewTargetIsCompleteBoundAndRecordedWithTheViewportUnchanged) {
    // A 13 × 17 viewport and texture unit 5 are set first. The checks below can then show that
    // construction keeps the viewport but switches back to unit 0.
    glViewport(0, 0, 13, 17);
    glActiveTexture(GL_TEXTURE5);
    RenderTarget target({64, 32});
    EXPECT_EQ(target.size(), (vec2i{64, 32}));
    EXPECT_EQ(RenderTarget::currentTarget(), &target);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(target.fbo()));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    GLint view[4] = {};
    glGetIntegerv(GL_VIEWPORT, view);
    EXPECT_EQ(view[2], 13);
    EXPECT_EQ(view[3], 17);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), GLint(target.colorTex().id));
    EXPECT_EQ(attachedName(GL_DEPTH_ATTACHMENT), GLint(target.depthTex().id));
    EXPECT_NE(target.colorTex().id, target.depthTex().id);
    // The colour attachment is checked by its 8 red bits and the depth attachment by its 24 depth
    // bits. Both must be 64 wide and filter linearly.
    const struct {
        Texture texture;
        GLenum sizeQuery;
        GLint bits;
    } attachments[] = {{target.colorTex(), GL_TEXTURE_RED_SIZE, 8}, {target.depthTex(), GL_TEXTURE_DEPTH_SIZE, 24}};
    for (const auto& a : attachments) {
        glBindTexture(GL_TEXTURE_2D, a.texture.id);
        GLint width = 0, bits = 0, filter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, a.sizeQuery, &bits);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(bits, a.bits);
        EXPECT_EQ(filter, GL_LINEAR);
    }

    // Switched away from and back to, the target hands out the same textures,
    // still attached.
    RenderTarget::bindWindow(gltest::shell().window().framebufferSize());
    // After the window was bound, binding the target again must reuse the same texture names
    // rather than make new ones.
    target.bind();
    for (const auto& a : attachments) EXPECT_TRUE(glIsTexture(a.texture.id));
    EXPECT_EQ(target.colorTex().id, attachments[0].texture.id);
    EXPECT_EQ(target.depthTex().id, attachments[1].texture.id);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), GLint(attachments[0].texture.id));
    EXPECT_EQ(attachedName(GL_DEPTH_ATTACHMENT), GLint(attachments[1].texture.id));
}

TEST_F(RenderTargets, AnEmptySizeRaisesReleasesWhatItMadeAndRebindsTheRecordedTarget) {
    // Recorded first the window, then a target.
    RenderTarget recorded({8, 8});
    // The loop runs twice: a null pointer stands for the window as the recorded binding, then the
    // 8 × 8 target does.
    for (const RenderTarget* before : {static_cast<RenderTarget*>(nullptr), &recorded}) {
        if (before)
            recorded.bind();
        else
            RenderTarget::bindWindow(gltest::shell().window().framebufferSize());
        // The window's framebuffer binding is 0.
        const GLint binding = before ? GLint(before->fbo()) : 0;
        // Each size has a zero or negative side, and each must raise the same exception.
        for (const vec2i size : {vec2i{0, 4}, vec2i{4, 0}, vec2i{-3, 4}}) {
            SCOPED_TRACE(testing::Message() << (before ? "target " : "window ") << size.x << " x " << size.y);
            // These are expected to collect the names generated while the constructor runs: one
            // framebuffer and two textures.
            const gltest::MadeNames<glGenFramebuffers> framebuffers;
            const gltest::MadeNames<glGenTextures> textures;
            try {
                RenderTarget target(size);
                ADD_FAILURE() << "no failure";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), "Error creating framebuffer");
                EXPECT_STREQ(e.typeName(), "tarnveld.error.Exception");
            }
            // Errors the failed construction left in the GL error queue are drained here, so they
            // cannot surface in later checks or tests.
            while (glGetError() != GL_NO_ERROR) {}
            EXPECT_EQ(RenderTarget::currentTarget(), before);
            EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), binding);
            // ASSERT rather than EXPECT, because the next line indexes element 0.
            ASSERT_EQ(framebuffers.names().size(), 1u);
            EXPECT_FALSE(glIsFramebuffer(framebuffers.names()[0]));
            ASSERT_EQ(textures.names().size(), 2u);
            for (const GLuint texture : textures.names()) EXPECT_FALSE(glIsTexture(texture));
        }
    }
}

TEST_F(RenderTargets, DestructionDeletesTheFramebufferAndBothTextures) {
    GLuint fbo = 0, color = 0, depth = 0;
    {
        // A const target is still recorded as the current target, since construction binds it.
        const RenderTarget target({8, 8});
        fbo = target.fbo();
        color = target.colorTex().id;
        depth = target.depthTex().id;
        ASSERT_EQ(RenderTarget::currentTarget(), &target);
    }
    // Leaving the scope destroys the target, so the three names it owned must no longer be
    // objects.
    EXPECT_FALSE(glIsFramebuffer(fbo));
    EXPECT_FALSE(glIsTexture(color));
    EXPECT_FALSE(glIsTexture(depth));
    // It was recorded: the record and OpenGL both fall back to the window.
    EXPECT_EQ(RenderTarget::currentTarget(), nullptr);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
}
