#pragma once
// A particle emitter as scene data describes it ("particles": [...] on an object), and the little state
// it keeps while its object lives. Looks only: emitters never touch game state.
#include "engine/core/Math.h"

enum class ParticleBlend { Additive, Alpha };
enum class ParticleSpace { World, Local };

struct ParticleEmitterDesc {
    int burst = 0;                    // particles at once when the object first runs a frame
    int onDestroy = 0;                // particles at once where the object is when it is destroyed
    float rate = 0.0f;                // particles per second while the emitter runs
    float duration = -1.0f;           // seconds the rate runs; below 0 for as long as the object lives
    Vec2 lifetime{0.5f, 1.0f};        // seconds, [min, max]
    Vec2 speed{1.0f, 2.0f};           // units per second, [min, max]
    Vec3 direction{0.0f, 0.0f, 1.0f}; // in the object's space
    float spread = 180.0f;            // half-angle of the cone around `direction`, degrees
    Vec3 offset{0.0f};                // where particles start, in the object's space
    float radius = 0.0f;              // ... anywhere within this distance of it
    Vec2 size{0.5f, 0.0f};            // diameter at birth and at death
    Vec4 colorStart{1.0f};
    Vec4 colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
    float drag = 0.0f; // v <- v / (1 + drag * dt)
    Vec3 gravity{0.0f};
    ParticleBlend blend = ParticleBlend::Additive;
    ParticleSpace space = ParticleSpace::World;
    bool scaleWithObject = true; // speed, size and offset times the object's world scale
};

struct ParticleEmitter {
    ParticleEmitterDesc desc;
    float age = 0.0f;
    float pending = 0.0f; // particles owed by the rate, carried between frames
    bool started = false;
};
