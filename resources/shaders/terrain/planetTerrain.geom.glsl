// Lit terrain pass, geometry stage: adds to each displaced triangle its
// geometric normal, which the shadow lookup steps along.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in TerrainVertex {
    vec3 dir;
    vec4 shape;
    vec3 world;
    float moisture;
} v[];

out TerrainFragment {
    vec3 dir;
    vec4 shape;
    vec3 world;
    float moisture;
    flat vec3 face;  // world-space normal of the displaced triangle
} f;

void main()
{
    vec3 face = faceNormal(v[0].world, v[1].world, v[2].world);
    for (int i = 0; i < 3; ++i) {
        f.dir = v[i].dir;
        f.shape = v[i].shape;
        f.world = v[i].world;
        f.moisture = v[i].moisture;
        f.face = face;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
