// Shadow pass for the water, fragment stage: the depth buffer of the shadow
// target receives the sea's depth as seen from the light; the colour target
// gets that depth as grey.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

out vec4 color;

void main()
{
    color = lightDepthColor(gl_FragCoord.z);
}
