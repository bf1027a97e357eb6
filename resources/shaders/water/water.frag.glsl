// Lit water pass, fragment stage: measures the water in front of the sea floor
// from the depth the height passes left in "bottomDepth", and writes the sea
// as premultiplied colour and coverage: clear over the shallows, darker and
// more opaque where it is deep, with slowly changing waves that mirror the sky
// and the sun.
#version 330 core
#extension GL_ARB_shading_language_include : require
#define SHADOW_MAP_LOOKUP
#include "/terrain.glsl"

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec4 lightPositionWorld;
uniform mat4 shadowMatrix;
uniform vec3 camPos;
uniform vec3 backWorld;   // the planet's centre
uniform vec3 frontWorld;  // a point in front of the planet, 1.1 radii from its centre
uniform vec2 windowSize;
uniform float time;

uniform sampler2D bottomDepth;  // nearest of the sea floor and the far side of the sea
uniform sampler2D shadowMap;

out vec4 color;

// Depths are measured against the planet's size (the distance from its
// centre to frontWorld), so the sea looks the same at any scale.
const float clarity = 350.0;      // loss of light per planet size of water crossed
const float deepening = 120.0;    // how fast the colour deepens with the depth below
const vec3 shallowColor = vec3(0.08, 0.4, 0.45);
const vec3 deepColor = vec3(0.01, 0.05, 0.16);

// Waves: noise over the sphere that drifts slowly through space, so the sea's
// pattern changes as it passes; it fades out before its cells shrink below a
// pixel. (Three dimensions of noise cost much less than four here.)
const float waveFrequency = 40.0;      // noise cells per unit of direction
const vec3 waveDrift = vec3(0.09, 0.12, -0.05);  // noise cells per second
const float waveSlope = 0.001;         // tilt of the normal per unit of gradient
const float waveFadeStart = 0.25;      // wave cells per pixel where the waves start to fade
const float waveFadeEnd = 0.6;         // ... and where they are gone

const float facingReflectance = 0.02;  // Fresnel reflectance of water seen head-on
const float shininess = 300.0;
const float glint = 0.8;
const vec3 sunColor = vec3(1.0, 0.97, 0.92);
const vec3 skyColor = vec3(0.25, 0.42, 0.7);
const vec3 nightAmbient = vec3(0.002, 0.003, 0.006);
const float skyDawn = 0.3;             // sun cosine at which the sky's reflection is full

vec3 waveNormal(vec3 dir)
{
    float calm = smoothstep(waveFadeStart, waveFadeEnd, length(fwidth(dir)) * waveFrequency);
    vec3 gradient = waveFrequency * simplexNoise3(dir * waveFrequency + time * waveDrift).xyz;
    vec3 tangential = gradient - dot(gradient, dir) * dir;
    return normalize(dir - tangential * (waveSlope * (1.0 - calm)));
}

// The distance in front of the camera, along its axis, of a point with the
// window depth `depth` (the camera's perspective projection undone).
float viewDepthAt(float depth)
{
    return projection[3][2] / (depth * 2.0 - 1.0 + projection[2][2]);
}

// The world point of the sea under this fragment: its place on the screen and
// its depth, taken back through the projection and the camera's view.
vec3 fragmentWorld(vec2 ndc, float viewDepth)
{
    vec3 eye = vec3((ndc + vec2(projection[2][0], projection[2][1])) * viewDepth
                        / vec2(projection[0][0], projection[1][1]),
                    -viewDepth);
    return transpose(mat3(view)) * (eye - view[3].xyz);
}

void main()
{
    vec2 screen = gl_FragCoord.xy / windowSize;
    float viewDepth = viewDepthAt(gl_FragCoord.z);
    vec3 world = fragmentWorld(screen * 2.0 - 1.0, viewDepth);

    // The sea floor (or the far side of the sea) behind this point, on the same
    // ray from the camera.
    float reach = viewDepthAt(textureLod(bottomDepth, screen, 0.0).r) / viewDepth;
    vec3 bottom = camPos + (world - camPos) * reach;
    float planetSize = distance(frontWorld, backWorld);
    float crossed = max(reach - 1.0, 0.0) * distance(world, camPos) / planetSize;
    float below = max(distance(world, backWorld) - distance(bottom, backWorld), 0.0) / planetSize;

    float opacity = 1.0 - exp(-clarity * crossed);
    vec3 body = mix(shallowColor, deepColor, 1.0 - exp(-deepening * below));

    vec3 dir = modelDirection(model, world);
    mat3 toWorld = mat3(model);
    vec3 up = normalize(toWorld * dir);
    vec3 normal = normalize(toWorld * waveNormal(dir));
    vec3 toLight = normalize(lightPositionWorld.xyz - world);
    vec3 toEye = normalize(camPos - world);

    float day = max(dot(up, toLight), 0.0);
    float shade = day > 0.0 ? sunVisibility(shadowMap, shadowMatrix, world, up, toLight) : 0.0;
    float facing = max(dot(normal, toEye), 0.0);
    float reflectance = facingReflectance + (1.0 - facingReflectance) * pow(1.0 - facing, 5.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), shininess) * glint;

    vec3 lit = toLinear(body) * (sunColor * day * shade + nightAmbient);
    vec3 mirrored = toLinear(skyColor) * smoothstep(0.0, skyDawn, day);
    float coverage = opacity * (1.0 - reflectance) + reflectance;
    // Straight colour for the conversion to the display's gamma, premultiplied
    // again after it; the sun's glint adds on top.
    vec3 surface = (lit * opacity * (1.0 - reflectance) + mirrored * reflectance) / max(coverage, facingReflectance);
    vec3 sparkle = sunColor * (highlight * shade * day);
    color = vec4(toDisplay(surface) * coverage + toDisplay(sparkle), coverage);
}
