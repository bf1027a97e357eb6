// Atmosphere pass, fragment stage: follows the view ray through the shell
// around the planet and writes the air's glow with straight alpha: a blue haze
// thickening toward the limb and fading out into space, warm where the sun
// sets, and gone on the night side.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 modelView;
uniform mat4 view;
uniform vec4 lightPositionWorld;

in vec3 eyePoint;

out vec4 color;

// The shell is the sphere the atmosphere's mesh is built with: the planet's
// radius plus atmosphereHeight (velquor/planet.cpp), 0.2 above sea level.
const float shellRadius = 2.2;

// The air thins with height: its density falls by e over this share of the
// shell's thickness.
const float scaleShare = 0.3;
// Glow per model unit of air at the surface's density.
const float airDensity = 0.9;
// The glow fades to nothing over the outer part of the shell, from this share
// of its thickness on, so the mesh's edge never shows.
const float fadeStart = 0.6;

const vec3 dayColor = vec3(0.35, 0.6, 1.0);
const vec3 duskColor = vec3(0.95, 0.5, 0.3);
const float twilight = 0.1;   // how far past the terminator (in sun cosine) the air still glows
const float dusk = 0.3;       // sun cosine below which the glow turns warm
const float sunHalo = 0.35;   // extra glow looking toward the sun
const float haloTightness = 6.0;

void main()
{
    vec3 ray = normalize(eyePoint);
    vec3 center = modelView[3].xyz;
    vec3 toLight = normalize((view * lightPositionWorld).xyz - center);
    float scaleHeight = scaleShare * (shellRadius - seaLevelRadius);

    // The point of the ray nearest the centre, and how far it passes from it.
    float along = dot(center, ray);
    float miss = length(center - ray * along);

    // Air crossed, weighted by its density. A ray that passes above the
    // surface crosses the densest air at its nearest point, over a chord of
    // about sqrt(2 pi r H); one that meets the surface crosses a column of
    // about H over the cosine of its slant, at most half that chord.
    float grazing = sqrt(2.0 * pi * seaLevelRadius * scaleHeight);
    float column;
    vec3 lookedAt;
    if (miss > seaLevelRadius) {
        float altitude = miss - seaLevelRadius;
        float edge = 1.0 - smoothstep(fadeStart, 1.0, altitude / (shellRadius - seaLevelRadius));
        column = grazing * exp(-altitude / scaleHeight) * edge;
        lookedAt = ray * along;
    } else {
        float inner = sqrt(seaLevelRadius * seaLevelRadius - miss * miss);
        lookedAt = ray * (along - inner);
        float slant = inner / seaLevelRadius;  // cosine of the ray's angle to the vertical
        column = min(scaleHeight / slant, 0.5 * grazing);
    }
    float glow = 1.0 - exp(-airDensity * column);
    float sun = dot(normalize(lookedAt - center), toLight);
    float lit = smoothstep(-twilight, twilight, sun);
    vec3 tint = mix(duskColor, dayColor, smoothstep(0.0, dusk, sun));
    float halo = 1.0 + sunHalo * pow(max(dot(ray, toLight), 0.0), haloTightness);
    color = vec4(tint, clamp(glow * lit * halo, 0.0, 1.0));
}
