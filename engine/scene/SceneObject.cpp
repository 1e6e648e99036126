#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"

SceneObject::SceneObject(Scene& scene, ObjectHost& host, ObjectId id)
    : scene_(&scene), host_(&host), id_(id) {}
SceneObject::~SceneObject() = default;

void SceneObject::renew(ObjectId id) {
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

void SceneObject::setTag(std::string_view tag) {
    if (tag == tag_) return;
    const std::string old = tag_;
    tag_ = tag;
    host_->tagChanged(*this, old);
}

Vec3 SceneObject::lossyScale() const {
    return parent_ == nullptr ? localScale_ : parent_->lossyScale() * localScale_;
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    return position() + rotation() * (lossyScale() * local);
}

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
    host_->collidersMoved(*this);
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* c : children_) {
        if (c->name_ != head) continue;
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
    if (destroyed_ || !host_->queueDestroy(*this)) return;
    destroyed_ = true;
    for (SceneObject* c : children_)
        c->destroy();
}
