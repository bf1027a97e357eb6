// Lit terrain pass, geometry stage: hands each displaced triangle on as it is
// (the fragment stage finds the triangle's normal itself).
#version 330 core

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
    for (int i = 0; i < 3; ++i) {
        f.shape = v[i].shape;
        f.world = v[i].world;
        f.moisture = v[i].moisture;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
