/*
 * Live particles sit packed at the front of the pool, indices 0 to count_ - 1, and emit is the one
 * place that adds to them. A frame first simulates and then runs the emitters, so a new particle
 * keeps age 0 and its birth position until the next frame. Turning effects off stops emission,
 * while particles already alive still age out.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// A unit direction inside the cone of half-angle `spread` degrees around `axis`, uniform over the
// cone's cap.
Vec3 coneDirection(Random& random, Vec3 axis, float spreadDegrees) {
    // A uniform z gives equal areas of the sphere equal chances. Spread 180 gives cosMax -1, the
    // whole sphere; spread 0 gives z = 1 and r = 0, the axis itself.
    axis = glm::length(axis) > 0.0f ? glm::normalize(axis) : Vec3(0.0f, 0.0f, 1.0f);
    const float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDegrees);
    const float z = random.range(cosMax, 1.0f);
    const float phi = random.range(0.0f, 2.0f * 3.14159265358979f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // The helper must not be parallel to the axis, or the cross product would be zero and
    // normalizing it would give NaN.
    const Vec3 helper = std::abs(axis.y) < 0.99f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 u = glm::normalize(glm::cross(helper, axis));
    const Vec3 v = glm::cross(axis, u);
    return axis * z + (u * std::cos(phi) + v * std::sin(phi)) * r;
}

float objectScale(const SceneObject& o) {
    // The largest axis counts, without its sign: a scale of (1, -3, 2) gives 3.
    const Vec3 s = glm::abs(o.lossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}

} // namespace

ParticleSystem::ParticleSystem(size_t capacity) : capacity_(capacity), random_(0x5eed) {
    pool_.reserve(capacity);
}

void ParticleSystem::runFrame(std::span<SceneObject* const> objects, float dt) {
    simulate(dt);
    if (!enabled_) return;
    for (SceneObject* o : objects)
        if (o != nullptr)
            for (ParticleEmitter& e : o->particles)
                runEmitter(e, *o, dt);
}

void ParticleSystem::emit(const ParticleEmitterDesc& d, const SceneObject& object, int count) {
    const float scale = d.scaleWithObject ? objectScale(object) : 1.0f;
    const bool local = d.space == ParticleSpace::Local;
    const Quat rotation = object.rotation();
    const Vec3 origin = object.position();
    for (int i = 0; i < count && count_ < capacity_; ++i) {
        // Slots of retired particles are used again, so every field must be set below.
        if (count_ == pool_.size()) pool_.emplace_back();
        Particle& p = pool_[count_++];
        const Vec3 dir = coneDirection(random_, d.direction, d.spread);
        const float speed = random_.range(d.speed.x, d.speed.y) * scale;
        p.offset = (d.offset + random_.insideUnitSphere() * d.radius) * scale;
        p.velocity = local ? dir * speed : rotation * (dir * speed);
        p.position = origin + rotation * p.offset;
        p.age = 0.0f;
        // The floor keeps t() from dividing by zero.
        p.life = std::max(random_.range(d.lifetime.x, d.lifetime.y), 1e-3f);
        p.size = d.size * scale;
        p.colorStart = d.colorStart;
        p.colorEnd = d.colorEnd;
        p.gravity = d.gravity * scale;
        p.drag = d.drag;
        p.blend = d.blend;
        p.local = local;
        p.owner = local ? const_cast<SceneObject&>(object).ref() : Ref<SceneObject>();
    }
}

void ParticleSystem::runEmitter(ParticleEmitter& e, const SceneObject& object, float dt) {
    if (!enabled_) return;
    if (!e.started) {
        e.started = true;
        emit(e.desc, object, e.desc.burst);
    }
    const bool running = e.desc.duration < 0.0f || e.age < e.desc.duration;
    if (running && e.desc.rate > 0.0f) {
        // The fraction is carried over: rate 100 at dt 0.016 owes 1.6, so 1 is emitted and 0.6
        // stays; the next frame owes 2.2 and emits 2.
        e.pending += e.desc.rate * dt;
        const int whole = int(e.pending);
        e.pending -= float(whole);
        emit(e.desc, object, whole);
    }
    e.age += dt;
}

void ParticleSystem::objectDestroyed(const SceneObject& object) {
    if (!enabled_) return;
    for (const ParticleEmitter& e : object.particles)
        if (e.desc.onDestroy > 0) emit(e.desc, object, e.desc.onDestroy);
}

void ParticleSystem::simulate(float dt) {
    size_t i = 0;
    while (i < count_) {
        Particle& p = pool_[i];
        p.age += dt;
        const SceneObject* owner = p.owner.get();
        // A local particle goes with its owner, which also keeps the owner read below from being
        // null.
        if (p.age >= p.life || (p.local && (owner == nullptr || owner->isDestroyed()))) {
            // Swap-remove: order among particles does not matter.
            p = pool_[--count_];
            // i stays, since the particle moved into this slot has not been simulated yet.
            continue;
        }
        p.velocity += p.gravity * dt;
        // Dividing slows without ever reversing the motion, however long the frame: drag 2 at dt
        // 0.5 halves the velocity.
        p.velocity /= 1.0f + p.drag * dt;
        if (p.local) {
            p.offset += p.velocity * dt;
            p.position = owner->position() + owner->rotation() * p.offset;
        } else {
            p.position += p.velocity * dt;
        }
        ++i;
    }
}
