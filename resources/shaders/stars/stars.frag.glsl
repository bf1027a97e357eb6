// Star pass, fragment stage: a round spot that is brightest in the middle and
// fades to nothing at its rim, written with straight alpha.
#version 330 core

in float brightness;
in vec3 tint;

out vec4 color;

// The middle of a spot is brighter than its luminosity alone, so that the
// small spots, which cover few pixels, still show.
const float peakBrightness = 1.6;

void main()
{
    float fromCenter = length(gl_PointCoord * 2.0 - 1.0);
    float spot = 1.0 - smoothstep(0.0, 1.0, fromCenter);
    color = vec4(tint, clamp(peakBrightness * brightness * spot * spot, 0.0, 1.0));
}
