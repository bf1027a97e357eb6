// Lit terrain pass, geometry stage: hands on each displaced triangle that can
// be seen, as it is (the fragment stage finds the triangle's normal itself).
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in TerrainVertex {
    vec4 shape;
    vec3 world;
    float moisture;
} v[];

out TerrainFragment {
    vec4 shape;
    vec3 world;
    float moisture;
} f;

void main()
{
    if (unseenTriangle(gl_in[0].gl_Position, gl_in[1].gl_Position, gl_in[2].gl_Position))
        return;
    for (int i = 0; i < 3; ++i) {
        f.shape = v[i].shape;
        f.world = v[i].world;
        f.moisture = v[i].moisture;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
