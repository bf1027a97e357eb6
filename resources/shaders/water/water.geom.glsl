// Lit water pass, geometry stage: hands on each triangle of the sea that can be
// seen, as it is. A triangle whose three corners lie under dry ground is
// dropped: the terrain's triangle over it (the same triangle of the same
// sphere, raised at every corner) hides it wholly, and on this renderer
// hidden fragments are shaded all the same.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in float dry[];

void main()
{
    if (dry[0] + dry[1] + dry[2] == 3.0
        || unseenTriangle(gl_in[0].gl_Position, gl_in[1].gl_Position, gl_in[2].gl_Position))
        return;
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
