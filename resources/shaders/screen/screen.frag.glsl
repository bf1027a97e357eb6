// Screen pass (built, never drawn), fragment stage: writes the off-screen
// target's colour over the window, for looking at the height passes.
#version 330 core

uniform sampler2D offscreenColor;

in vec2 screenPoint;

out vec4 color;

void main()
{
    color = vec4(texture(offscreenColor, screenPoint).rgb, 1.0);
}
