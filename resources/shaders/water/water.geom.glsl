// Lit water pass, geometry stage: the sea needs no work per triangle, so each
// triangle is handed on as it is.
#version 330 core

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in WaterVertex {
    vec3 dir;
    vec3 world;
    float viewDepth;
} v[];

out WaterFragment {
    vec3 dir;
    vec3 world;
    float viewDepth;
} f;

void main()
{
    for (int i = 0; i < 3; ++i) {
        f.dir = v[i].dir;
        f.world = v[i].world;
        f.viewDepth = v[i].viewDepth;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
