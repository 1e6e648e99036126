#pragma once
// The particles of a scene, in one pool allocated up front: emitting and simulating never allocate.
// When the pool is full, new particles are dropped. Particles have their own random stream, and
// nothing here writes to objects, bodies, scripts or the game's random numbers, so a run is the same
// with effects on or off; with effects off nothing is emitted.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Ref.h"

class SceneObject;

struct Particle {
    Vec3 position; // world space (local particles: recomputed from their object each frame)
    Vec3 velocity; // world space, or the object's space for local particles
    Vec3 offset;   // position in the object's space, for local particles
    float age;
    float life;
    Vec2 size;
    Vec4 colorStart;
    Vec4 colorEnd;
    Vec3 gravity;
    float drag;
    ParticleBlend blend;
    bool local;
    Ref<SceneObject> owner; // set for local particles only

    float t() const { return age / life; }
    float currentSize() const { return size.x + (size.y - size.x) * t(); }
    Vec4 currentColor() const { return colorStart + (colorEnd - colorStart) * t(); }
};

class ParticleSystem {
public:
    static constexpr size_t kDefaultCapacity = 8192;
    explicit ParticleSystem(size_t capacity = kDefaultCapacity);

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // A frame of `dt` seconds: ages, moves and retires the particles, then runs every emitter of
    // `objects` (when effects are on).
    void runFrame(std::span<SceneObject* const> objects, float dt);
    // Runs one emitter of `object` for a frame of `dt` seconds (its burst the first time).
    void runEmitter(ParticleEmitter& emitter, const SceneObject& object, float dt);
    // The object's onDestroy bursts, at its place now.
    void objectDestroyed(const SceneObject& object);
    // Ages, moves and retires particles.
    void simulate(float dt);
    void clear() { count_ = 0; }

    std::span<const Particle> particles() const { return {pool_.data(), count_}; }
    size_t capacity() const { return capacity_; }

private:
    void emit(const ParticleEmitterDesc& d, const SceneObject& object, int count);

    // Room for the capacity from the start; a particle is made there the first time the pool reaches it,
    // so memory a run never fills (a run without effects) is never touched.
    std::vector<Particle> pool_;
    size_t capacity_;
    size_t count_ = 0;
    Random random_;
    bool enabled_ = true;
};
