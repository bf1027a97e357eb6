// The procedural meshes uploaded into buffers of the shared context.
#include <gtest/gtest.h>

#include "context.hpp"
#include "tarnveld/gl.hpp"
#include "tarnveld/primitives.hpp"

using namespace tarnveld;

namespace {

// Binds the buffer to the target and leaves it bound there. The size is in bytes as the driver
// records it, and stays 0 if the query writes nothing.
GLint boundBufferSize(GLenum target, Buffer buffer) {
    GLint size = 0;
    glBindBuffer(target, buffer.id);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

TEST(PrimitiveMeshes, UploadTheirDataAndCountWhatTheyDraw) {
    gltest::shell();
    const auto sphere = icosphere(2, 28, {"position", 3}, {"normal", 3}, {"texCoords", 2});
    EXPECT_EQ(sphere->mode(), GLenum(GL_TRIANGLES));
    EXPECT_EQ(sphere->count(), 47040u);
    // Each of the 47040 vertices holds 3 + 3 + 2 = 8 floats of 4 bytes, so 47040 × 32 = 1,505,280
    // bytes.
    EXPECT_EQ(boundBufferSize(GL_ARRAY_BUFFER, sphere->vbo()), 47040 * 8 * 4);
    // There is one 2-byte index per counted vertex, so 94,080 bytes.
    EXPECT_EQ(boundBufferSize(GL_ELEMENT_ARRAY_BUFFER, sphere->ibo()), 47040 * 2);

    const auto loop = circle(1, 16);
    EXPECT_EQ(loop->mode(), GLenum(GL_LINE_LOOP));
    // An id of 0 means the loop has no index buffer; its count of 16 is then its vertex count.
    EXPECT_EQ(loop->ibo().id, 0u);
    EXPECT_EQ(loop->count(), 16u);
}

}  // namespace
