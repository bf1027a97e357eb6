// Lit moon pass, geometry stage: hands on each triangle that can be seen, as
// it is (the fragment stage finds the triangle's normal itself).
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in MoonVertex {
    vec3 world;
} v[];

out MoonFragment {
    vec3 world;
} f;

void main()
{
    if (unseenTriangle(gl_in[0].gl_Position, gl_in[1].gl_Position, gl_in[2].gl_Position))
        return;
    for (int i = 0; i < 3; ++i) {
        f.world = v[i].world;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
