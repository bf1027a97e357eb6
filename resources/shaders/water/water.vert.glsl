// Lit water pass, vertex stage: the sea is the undisplaced sphere at sea level;
// hands on each corner's direction, world position and distance in front of
// the camera.
#version 330 core

uniform mat4 model;
uniform mat4 modelView;
uniform mat4 modelViewProjection;

in vec3 position;
in vec3 normal;

out WaterVertex {
    vec3 dir;         // unit direction from the planet's centre, in model space
    vec3 world;       // world position
    float viewDepth;  // distance in front of the camera, along its axis
} v;

void main()
{
    v.dir = normal;
    v.world = (model * vec4(position, 1.0)).xyz;
    v.viewDepth = -(modelView * vec4(position, 1.0)).z;
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
