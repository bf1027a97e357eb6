// Screen pass (built, never drawn), fragment stage: writes the off-screen
// target's colour over the window. The height passes leave only depth in that
// target, so its colour is what the target was cleared to; the planet builds
// this pass with its textures, but no pass draws it.
#version 330 core

uniform sampler2D offscreenColor;

in vec2 screenPoint;

out vec4 color;

void main()
{
    color = vec4(texture(offscreenColor, screenPoint).rgb, 1.0);
}
