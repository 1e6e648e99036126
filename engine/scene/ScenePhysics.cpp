/*
 * Keeps the scene's objects and the physics world in agreement around each step. Moved objects
 * wait in a list until step() places their colliders, then the world advances and the bodies'
 * poses are written back to the objects. Each collider carries its object's packed id as user
 * data, which leads from a collider back to the object.
 */
#include "engine/scene/ScenePhysics.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"

namespace {
uint64_t packId(ObjectId id) {
    // Index in the high half, generation in the low: index 3, generation 2 packs to
    // 0x0000000300000002.
    return (uint64_t(id.index) << 32) | id.generation;
}
ObjectId unpackId(uint64_t v) {
    return ObjectId{uint32_t(v >> 32), uint32_t(v & 0xFFFFFFFFu)};
}
} // namespace

void ScenePhysics::addBody(SceneObject& o, const BodySettings& settings) {
    if (o.hasBody()) throw std::logic_error("\"" + o.name() + "\" already has a rigid body");
    const BodyHandle body = world_.createBody(settings, Pose{o.position(), o.rotation()});
    o.setBody(key_, body);
    bodies_.push_back(BodyLink{&o, body});
}

void ScenePhysics::addCollider(SceneObject& o, const ColliderShape& shape, bool isTrigger,
                               std::string_view group) {
    const SceneObject* owner = o.bodyOwner();
    const BodyHandle body = owner == nullptr ? BodyHandle{} : owner->bodyHandle();
    // The empty pose is a placeholder; placeCollider() below sets the real one once the object
    // lists the collider.
    const ColliderHandle c =
        world_.createCollider(shape, isTrigger, body, Pose{}, o.lossyScale(), packId(o.id()));
    o.addCollider(key_, c);
    if (!group.empty()) world_.setGroup(c, groupNumber(group));
    placeCollider(o, o.colliders().size() - 1);
}

uint32_t ScenePhysics::groupNumber(std::string_view group) {
    auto found = groups_.find(group);
    if (found == groups_.end())
        found = groups_.emplace(std::string(group), uint32_t(groups_.size() + 1)).first;
    return found->second;
}

void ScenePhysics::reserve(size_t objects, uint32_t bodies, uint32_t colliders) {
    dirty_.reserve(objects);
    bodies_.reserve(bodies_.size() + bodies);
    entries_.reserve(objects);
    world_.reserveMore(bodies, colliders);
}

void ScenePhysics::collidersMoved(SceneObject& object) {
    markDirty(object);
}

void ScenePhysics::markDirty(SceneObject& object) {
    if (object.markCollidersMoved(key_)) dirty_.push_back(&object);
}

void ScenePhysics::step(float h) {
    placeMovedColliders();
    entries_.clear();
    world_.step(h, entries_);
    writeBackBodies();
}

ObjectId ScenePhysics::objectOf(ColliderHandle collider) const {
    return unpackId(world_.userData(collider));
}

void ScenePhysics::remove(SceneObject& o) {
    for (const ColliderHandle c : o.colliders())
        world_.destroyCollider(c);
    if (!o.hasBody()) return;
    world_.destroyBody(o.bodyHandle());
    // The link stays in bodies_ for now; this flag makes the next forget() look for links whose
    // body is no longer valid.
    bodiesRemoved_ = true;
}

// Indexing: placing an object's colliders marks its children, which may be appended.
void ScenePhysics::placeMovedColliders() {
    for (size_t i = 0; i < dirty_.size(); ++i) {
        SceneObject* o = dirty_[i];
        // Unmarked as it is taken up, so that a later move can list the object again.
        o->collidersPlaced(key_);
        for (size_t c = 0; c < o->colliders().size(); ++c)
            placeCollider(*o, c);
        for (SceneObject* child : o->children())
            markDirty(*child);
    }
    dirty_.clear();
}

// Three cases: on the body's own object the offset is none, without a body the pose is the world
// pose, and below a body it is relative to that body. With an unrotated body at x = 10 and the
// object at x = 12, the offset is 2.
void ScenePhysics::placeCollider(const SceneObject& o, size_t index) {
    const SceneObject* owner = o.bodyOwner();
    Pose pose; // on the body's own object: no offset from it
    if (owner != &o) pose = Pose{o.position(), o.rotation()};
    if (owner != nullptr && owner != &o) {
        const Quat inv = glm::inverse(owner->rotation());
        pose = Pose{inv * (pose.position - owner->position()), inv * pose.rotation};
    }
    world_.setColliderPose(o.colliders()[index], pose, o.lossyScale());
}

// The objects lie apart in memory: the ones some places ahead are fetched early.
void ScenePhysics::writeBackBodies() {
    constexpr size_t kAhead = 32;
    const std::span<const BodyLink> links = bodies_;
    for (size_t i = 0; i < links.size(); ++i) {
        // The second argument asks for the line ready to write. With 40 links, only the first 8
        // turns fetch ahead; the bound keeps the index inside the list.
        if (i + kAhead < links.size()) __builtin_prefetch(links[i + kAhead].object, 1);
        links[i].object->takeBodyPose(key_, world_.bodyPose(links[i].body));
    }
}
