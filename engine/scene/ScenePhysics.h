#pragma once
// The physics of one scene: its world, the objects with a body, the colliders to place again before the
// next step, the numbers of the collider groups and the trigger entries of the last step. The scene
// decides when to step and delivers the entries to its objects' scripts.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneKey.h"

class SceneObject;

class ScenePhysics {
public:
    explicit ScenePhysics(SceneKey key) : key_(key) {}

    PhysicsWorld& world() { return world_; }
    const PhysicsWorld& world() const { return world_; }

    void addBody(SceneObject& object, const BodySettings& settings);
    // The collider belongs to the nearest body of the object or its ancestors, if any. Colliders of one
    // named group never meet each other; "" is no group.
    void addCollider(SceneObject& object, const ColliderShape& shape, bool isTrigger, std::string_view group);
    // Gives a group its number ahead of its first collider (the groups of a template's spares).
    void nameGroup(std::string_view group) { (void)groupNumber(group); }
    // Room for `objects` objects in all and `bodies` and `colliders` more than the world holds.
    void reserve(size_t objects, uint32_t bodies, uint32_t colliders);

    // The object moved or was scaled: its colliders and its children's are placed again before the next
    // step.
    void collidersMoved(SceneObject& object);
    // One fixed step of `h` seconds: places the moved colliders, steps the world and writes the bodies'
    // poses back to their objects. entries() then lists the trigger entries it found.
    void step(float h);
    std::span<const TriggerEntry> entries() const { return entries_; }
    // The object a collider was made for (a stale collider gives an id no object has).
    ObjectId objectOf(ColliderHandle collider) const;

    // Destroys the object's colliders and body.
    void remove(SceneObject& object);
    // Forgets the objects `gone` says are gone (their bodies were destroyed with them).
    template <class Gone> void forget(const Gone& gone) {
        if (std::exchange(bodiesRemoved_, false))
            std::erase_if(bodies_, [this](const BodyLink& link) { return !world_.isValid(link.body); });
        std::erase_if(dirty_, gone);
    }

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The world's number for a group's name (given one at its first use; 0 is no group).
    uint32_t groupNumber(std::string_view group);
    void markDirty(SceneObject& object);
    void placeMovedColliders();
    void placeCollider(const SceneObject& object, size_t index);
    void writeBackBodies();

    // An object with a body, and the body: a pass over them reads the body handles in this list.
    struct BodyLink {
        SceneObject* object;
        BodyHandle body;
    };

    SceneKey key_;
    PhysicsWorld world_;
    std::vector<BodyLink> bodies_;
    bool bodiesRemoved_ = false; // a body went since the last forget()
    std::vector<SceneObject*> dirty_;
    std::vector<TriggerEntry> entries_;
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> groups_;
};
