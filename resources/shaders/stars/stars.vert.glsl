// Star pass, vertex stage: each star is a point fixed in world space whose
// size on screen grows with "starSize" and whose brightness is
// "starLuminosity".
#version 330 core

uniform mat4 modelViewProjection;

in vec3 position;
in float starSize;
in float starLuminosity;

out float brightness;
out vec3 tint;

// Point diameters in pixels of the smallest and the largest stars.
const float smallestStar = 1.5;
const float largestStar = 5.0;
// Most stars are small: sizes are drawn evenly and then squared.
const float sizeSpread = 2.0;

// Small stars are warm, large ones blue-white.
const vec3 coolTint = vec3(0.75, 0.85, 1.0);
const vec3 warmTint = vec3(1.0, 0.85, 0.7);

void main()
{
    float size = pow(starSize, sizeSpread);
    gl_PointSize = mix(smallestStar, largestStar, size);
    brightness = starLuminosity;
    tint = mix(warmTint, coolTint, size);
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
