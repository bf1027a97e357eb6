// Water height pass, fragment stage: where no sea floor is nearer, the
// off-screen target's depth receives the far side of the sea, which bounds the
// water the lit water pass sees through. Nothing reads its colour, which gets
// a constant.
#version 330 core

out vec4 color;

void main()
{
    color = vec4(1.0);
}
