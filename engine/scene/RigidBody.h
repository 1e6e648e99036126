/*
 * Forwards a script's reads and writes of a body to the physics world. Each call passes the stored
 * handle to the world, so copies of one object act on the same body and hold no body state of
 * their own. The world must outlive them.
 */
#pragma once
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

// A scene object's rigid body, as scripts use it. Cheap to copy; refers to the body by handle.
class RigidBody {
public:
    RigidBody(PhysicsWorld& world, BodyHandle handle) : world_(&world), handle_(handle) {}

    Vec3 velocity() const { return world_->velocity(handle_); }
    // Const because the change lands in the world, not in this object.
    void setVelocity(const Vec3& v) const { world_->setVelocity(handle_, v); }
    Vec3 angularVelocity() const { return world_->angularVelocity(handle_); }
    void setAngularVelocity(const Vec3& w) const { world_->setAngularVelocity(handle_, w); }
    void addForce(const Vec3& f, ForceMode mode) const { world_->addForce(handle_, f, mode); }
    void addTorque(const Vec3& t, ForceMode mode) const { world_->addTorque(handle_, t, mode); }
    void sleep() const { world_->sleep(handle_); }
    bool isSleeping() const { return world_->isSleeping(handle_); }
    float drag() const { return world_->settings(handle_).drag; }
    // Writes through the reference that settings() returns.
    void setDrag(float drag) const { world_->settings(handle_).drag = drag; }
    BodySettings& settings() const { return world_->settings(handle_); }
    BodyHandle handle() const { return handle_; }

private:
    PhysicsWorld* world_;
    BodyHandle handle_;
};
