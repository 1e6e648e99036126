/*
 * Keeps an object's transform, its links to parent and children, its tag, audio sources and
 * scripts, and reports moves and tag changes to the physics or the host. Poses are stored relative
 * to the parent and world values are composed up the parent chain at each read, so moving a parent
 * moves its children without a write to them. The pose setters end in transformChanged(), which
 * picks who hears of the move. An object can serve several spawns: renew() clears it, and its
 * retired audio sources wait in a spare list for addAudioSource().
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/scene/ObjectDesc.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Script.h"

SceneObject::SceneObject(Scene& scene, ObjectHost& host, ObjectId id)
    : scene_(&scene), host_(&host), id_(id) {}
SceneObject::~SceneObject() = default;

void SceneObject::enter(SceneKey, std::string_view name, uint64_t creationIndex, uint64_t assetGeneration,
                        uint32_t spawnDepth) {
    name_ = name;
    creationIndex_ = creationIndex;
    assetGeneration_ = assetGeneration;
    spawnDepth_ = spawnDepth;
}

void SceneObject::renew(SceneKey, ObjectId id) {
    id_ = id;
    name_.clear();
    tag_.clear();
    localPosition_ = Vec3(0.0f);
    localRotation_ = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    localScale_ = Vec3(1.0f);
    parent_ = nullptr;
    children_.clear();
    body_ = BodyHandle{};
    colliders_.clear();
    retireAudioSources();
    particles.clear();
    destroyed_ = false;
    surviveLoads_ = false;
    collidersDirty_ = false;
}

void SceneObject::makeRoomFor(SceneKey, const ObjectDesc& part) {
    name_.reserve(part.name.size());
    tag_.reserve(part.tag.size());
    children_.reserve(part.children.size());
    colliders_.reserve(part.colliders.size());
    particles.reserve(part.particles.size());
    audioSources_.reserve(part.audio.size());
    // Sources are made here as spares, so that the spawn's addAudioSource() calls take them
    // instead of allocating.
    for (size_t i = 0; i < part.audio.size(); ++i)
        spareAudioSources_.push_back(std::make_unique<AudioSource>());
}

Script& SceneObject::addScript(SceneKey key, std::unique_ptr<Script> script, const ScriptClass& cls) {
    // Bound before it joins the list, so a script found through scripts() already knows its object
    // and class.
    script->bind(key, *this, cls);
    scripts_.push_back(std::move(script));
    return *scripts_.back();
}

void SceneObject::playSoundsOnStart(SceneKey, Audio& audio) {
    for (const std::unique_ptr<AudioSource>& src : audioSources_) {
        if (src->playOnStart && !src->isPlaying() && src->clip != nullptr) audio.play(*src, position());
        // Cleared even when nothing was played, so a later call does not start a source that was
        // skipped here.
        src->playOnStart = false;
    }
}

// The local pose is left as it is, so the world pose changes with the parent: local (1,0,0) under
// an unrotated, unscaled parent at (5,0,0) reads as (6,0,0).
void SceneObject::setParent(SceneKey, SceneObject* parent) {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent != nullptr) parent->children_.push_back(this);
}

void SceneObject::releaseChildren(SceneKey) {
    for (SceneObject* c : children_)
        c->parent_ = nullptr;
}

// Needs a parent. The pose came from the physics, so it is stored without transformChanged(),
// which would send it back to the body.
void SceneObject::takePoseBelowParent(const Pose& pose) {
    localPosition_ = parent_->inverseTransformPoint(pose.position);
    localRotation_ = glm::inverse(parent_->rotation()) * pose.rotation;
}

SceneObject* SceneObject::bodyOwner() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_)
        if (o->body_.valid()) return const_cast<SceneObject*>(o);
    return nullptr;
}

void SceneObject::setTag(std::string_view tag) {
    if (tag == tag_) return;
    // Copied before the overwrite: the host is told the old tag while the object already carries
    // the new one.
    const std::string old = tag_;
    tag_ = tag;
    host_->tagChanged(*this, old);
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    return position() + rotation() * (lossyScale() * local);
}

// Undoes transformPoint() in reverse order: position, rotation, then scale. With an unrotated
// object at (10,0,0) and scale 2, world (16,0,0) gives local (3,0,0). An axis with zero scale has
// no inverse and gives 0, which avoids a division by zero.
Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    const Vec3 s = lossyScale();
    const Vec3 local = glm::inverse(rotation()) * (world - position());
    return Vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

void SceneObject::setPosition(const Vec3& p) {
    localPosition_ = parent_ == nullptr ? p : parent_->inverseTransformPoint(p);
    transformChanged();
}

void SceneObject::setRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left; the order
    // matters because quaternion products do not commute.
    localRotation_ = parent_ == nullptr ? q : glm::inverse(parent_->rotation()) * q;
    transformChanged();
}

void SceneObject::setPositionAndRotation(const Vec3& p, const Quat& q) {
    localRotation_ = parent_ == nullptr ? q : glm::inverse(parent_->rotation()) * q;
    localPosition_ = parent_ == nullptr ? p : parent_->inverseTransformPoint(p);
    transformChanged();
}

void SceneObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    transformChanged();
}

void SceneObject::setLocalRotation(const Quat& q) {
    localRotation_ = q;
    transformChanged();
}

void SceneObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    transformChanged(true);
}

void SceneObject::lookAt(const Vec3& point) {
    setRotation(lookRotation(point - position()));
}

// A body carries the colliders of its object and of the objects below it: moving it moves them all,
// and only a new scale changes their shapes or their offsets from it.
void SceneObject::transformChanged(bool scaleChanged) {
    if (body_.valid()) {
        scene_->physics().setBodyPose(body_, Pose{position(), rotation()});
        if (!scaleChanged) return;
    }
    // Reached without a body of its own, where the colliders' places depend on this pose, or after
    // a new scale, which the body's pose does not carry.
    host_->collidersMoved(*this);
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    const size_t slash = path.find('/');
    // Without a slash the count is npos and the head is the whole path. "arm/hand/ring" gives
    // "arm" here and passes "hand/ring" on.
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* c : children_) {
        if (c->name_ != head) continue;
        // The first child with this name decides: when the rest of the path is not below it, a
        // later sibling of the same name is not tried.
        return slash == std::string_view::npos ? c : c->findChild(path.substr(slash + 1));
    }
    return nullptr;
}

SceneObject* SceneObject::findInChildrenWithTag(std::string_view tag) {
    if (tag_ == tag) return this;
    for (SceneObject* c : children_)
        if (SceneObject* found = c->findInChildrenWithTag(tag)) return found;
    return nullptr;
}

RigidBody SceneObject::body() const {
    if (!body_.valid()) throw MissingReference("\"" + name_ + "\" has no rigid body");
    return RigidBody(scene_->physics(), body_);
}

void SceneObject::retireAudioSources() {
    for (std::unique_ptr<AudioSource>& source : audioSources_) {
        source->reset();
        spareAudioSources_.push_back(std::move(source));
    }
    audioSources_.clear();
}

Ref<AudioSource> SceneObject::addAudioSource(const AudioClip* clip) {
    if (spareAudioSources_.empty()) {
        audioSources_.push_back(std::make_unique<AudioSource>());
    } else {
        audioSources_.push_back(std::move(spareAudioSources_.back()));
        spareAudioSources_.pop_back();
    }
    audioSources_.back()->clip = clip;
    // The list owns each source through a pointer, so the address given out here stays good when
    // the list grows.
    return Ref<AudioSource>(scene_, id_, audioSources_.back().get());
}

Ref<AudioSource> SceneObject::audioSource(size_t index) {
    if (index >= audioSources_.size())
        throw MissingReference("\"" + name_ + "\" has no audio source " + std::to_string(index));
    return Ref<AudioSource>(scene_, id_, audioSources_[index].get());
}

Script* SceneObject::findScript(std::string_view typeName) const {
    for (const auto& s : scripts_)
        if (s->scriptClass().isA(typeName)) return s.get();
    return nullptr;
}

void SceneObject::sendMessage(std::string_view message) {
    scene_->sendMessage(*this, message);
}

void SceneObject::destroy() {
    // A second call stops at the flag. When the host declines, neither this object nor, through
    // this call, its children are marked.
    if (destroyed_ || !host_->queueDestroy(*this)) return;
    destroyed_ = true;
    for (SceneObject* c : children_)
        c->destroy();
}
