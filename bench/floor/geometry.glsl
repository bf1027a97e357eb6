// Floor of the frame benchmark, geometry stage: every triangle handed on as
// it is, so that the pass keeps the stage the viewer gives it.
#version 330 core

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

void main()
{
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
