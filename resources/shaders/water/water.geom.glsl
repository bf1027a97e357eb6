// Lit water pass, geometry stage: the sea needs no work per triangle, so each
// triangle that can be seen is handed on as it is.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

void main()
{
    if (unseenTriangle(gl_in[0].gl_Position, gl_in[1].gl_Position, gl_in[2].gl_Position))
        return;
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
