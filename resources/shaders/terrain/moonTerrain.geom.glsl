// Lit moon pass, geometry stage: hands each displaced triangle on as it is
// (the fragment stage finds the triangle's normal itself).
#version 330 core

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in MoonVertex {
    vec4 shape;
    vec3 world;
} v[];

out MoonFragment {
    vec4 shape;
    vec3 world;
} f;

void main()
{
    for (int i = 0; i < 3; ++i) {
        f.shape = v[i].shape;
        f.world = v[i].world;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
