// Render targets against the real driver: what a new target leaves bound and
// recorded, incomplete sizes, and what destruction releases.
#include <gtest/gtest.h>

#include "context.hpp"
#include "tarnveld/renderer.hpp"

using namespace tarnveld;

namespace {

GLint integer(GLenum query) {
    GLint value = -1;
    glGetIntegerv(query, &value);
    return value;
}

GLint attachedName(GLenum attachment) {
    GLint name = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

class RenderTargets : public testing::Test {
protected:
    void SetUp() override { RenderTarget::bindWindow(gltest::shell().window().framebufferSize()); }
    void TearDown() override { RenderTarget::bindWindow(gltest::shell().window().framebufferSize()); }
};

}  // namespace

TEST_F(RenderTargets, ANewTargetIsCompleteBoundAndRecordedWithTheViewportUnchanged) {
    glViewport(0, 0, 13, 17);
    glActiveTexture(GL_TEXTURE5);
    const RenderTarget target({64, 32});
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
    EXPECT_EQ(target.colorTex().id, target.colorTex().id);
    EXPECT_NE(target.colorTex().id, target.depthTex().id);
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
}

TEST_F(RenderTargets, AnEmptySizeRaisesAndKeepsTheRecord) {
    for (const vec2i size : {vec2i{0, 4}, vec2i{4, 0}, vec2i{-3, 4}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        try {
            RenderTarget target(size);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Error creating framebuffer");
            EXPECT_STREQ(e.typeName(), "tarnveld.error.Exception");
        }
        EXPECT_EQ(RenderTarget::currentTarget(), nullptr);
        EXPECT_NE(integer(GL_FRAMEBUFFER_BINDING), 0);
        while (glGetError() != GL_NO_ERROR) {}
    }
}

TEST_F(RenderTargets, DestructionDeletesTheFramebufferAndBothTextures) {
    GLuint fbo = 0, color = 0, depth = 0;
    {
        const RenderTarget target({8, 8});
        fbo = target.fbo();
        color = target.colorTex().id;
        depth = target.depthTex().id;
        ASSERT_EQ(RenderTarget::currentTarget(), &target);
    }
    EXPECT_FALSE(glIsFramebuffer(fbo));
    EXPECT_FALSE(glIsTexture(color));
    EXPECT_FALSE(glIsTexture(depth));
    // It was recorded: the record and OpenGL both fall back to the window.
    EXPECT_EQ(RenderTarget::currentTarget(), nullptr);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
}
