#pragma once
// An object of the loaded scene: name, tag, transform, components and scripts.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Components.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Ref.h"
#include "engine/scene/RigidBody.h"
#include "engine/scene/SceneKey.h"

class Audio;
class ObjectHost;
class Scene;
class Script;
struct ObjectDesc;
struct ScriptClass;

class alignas(64) SceneObject {
    // What the passes over every object in every frame read (the pose and scale, the parent, the body,
    // whether it is destroyed) comes first, on the object's first cache line, so that such a pass
    // misses the cache once per object.
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    SceneObject* parent_ = nullptr;
    BodyHandle body_;
    bool destroyed_ = false;
    bool collidersDirty_ = false;
    bool surviveLoads_ = false;
    Scene* scene_;
    ObjectHost* host_;
    ObjectId id_;

public:
    SceneObject(Scene& scene, ObjectHost& host, ObjectId id);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    ObjectId id() const { return id_; }
    Scene& scene() const { return *scene_; }
    Ref<SceneObject> ref() { return Ref<SceneObject>(scene_, id_, this); }

    const std::string& name() const { return name_; }
    void setName(std::string_view name) { name_ = name; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Transform. World values compose the parents' transforms (inline: scans over many objects read
    // their positions, and most objects have no parent).
    Vec3 position() const {
        return parent_ == nullptr ? localPosition_ : parent_->transformPoint(localPosition_);
    }
    void setPosition(const Vec3& p);
    Quat rotation() const {
        return parent_ == nullptr ? localRotation_ : parent_->rotation() * localRotation_;
    }
    void setRotation(const Quat& q);
    // The same as setRotation(q) then setPosition(p) (neither reads the other), with one pose write.
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    Vec3 lossyScale() const { return parent_ == nullptr ? localScale_ : parent_->lossyScale() * localScale_; }
    Vec3 forward() const { return forwardOf(rotation()); }
    Vec3 right() const { return rightOf(rotation()); }
    Vec3 up() const { return upOf(rotation()); }
    // Turns +z toward `point` with world up as up.
    void lookAt(const Vec3& point);
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Child by path "a/b" below this object; nullptr when there is none.
    SceneObject* findChild(std::string_view path) const;
    // First object in this subtree (itself included) with that tag; nullptr when there is none.
    SceneObject* findInChildrenWithTag(std::string_view tag);

    // Rigid body; throws MissingReference when the object has none.
    RigidBody body() const;
    bool hasBody() const { return body_.valid(); }
    BodyHandle bodyHandle() const { return body_; }
    const std::vector<ColliderHandle>& colliders() const { return colliders_; }
    // The object whose body carries this object's colliders: the nearest of itself and its ancestors
    // with a body; nullptr when none has one.
    SceneObject* bodyOwner() const;

    Ref<AudioSource> addAudioSource(const AudioClip* clip);
    // The n-th audio source; throws MissingReference when there is none.
    Ref<AudioSource> audioSource(size_t index = 0);
    size_t audioSourceCount() const { return audioSources_.size(); }

    std::optional<Camera> camera;
    std::optional<MeshRenderer> mesh;
    std::optional<TextLabel> text3d;
    std::optional<TextLabel> uiText;
    std::vector<ParticleEmitter> particles;

    const std::vector<std::unique_ptr<Script>>& scripts() const { return scripts_; }
    // The first script of that class, or of a class derived from it; nullptr when there is none.
    Script* findScript(std::string_view typeName) const;
    template <class T> T* getScript() const {
        for (const auto& s : scripts_)
            if (T* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // A reference to the script of type T on this object (empty when it has none).
    template <class T> Ref<T> getScriptRef() { return Ref<T>(scene_, id_, getScript<T>()); }
    // Calls every handler of that name of every script on this object, at once.
    void sendMessage(std::string_view message);

    // Marks the object (and its children) for destruction at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyed_; }
    void keepOnSceneLoad() { surviveLoads_ = true; }
    bool survivesSceneLoad() const { return surviveLoads_; }

    // Its place in the scene: the order of creation, the asset generation (templates, styles) current
    // when it was made (its scripts may point into it), the template part it was spawned from (nullptr
    // for scene data) and how many spawns deep it was made within one start step (0: from scene data).
    uint64_t creationIndex() const { return creationIndex_; }
    uint64_t assetGeneration() const { return assetGeneration_; }
    const ObjectDesc* templatePart() const { return templateDesc_; }
    uint32_t spawnDepth() const { return spawnDepth_; }

    // --- what only the scene that owns it does ------------------------------------------------------
    // Its name and place as it enters the scene.
    void enter(SceneKey, std::string_view name, uint64_t creationIndex, uint64_t assetGeneration,
               uint32_t spawnDepth);
    // Clears the object for another spawn from the same template part; keeps its scripts (renewed
    // already) and the room of its lists.
    void renew(SceneKey, ObjectId id);
    // A destroyed object waits for the next spawn of its part; nullptr when it is to stay as it is.
    void setTemplatePart(SceneKey, const ObjectDesc* part) { templateDesc_ = part; }
    // Room in its lists for what a spawn of `part` puts there.
    void makeRoomFor(SceneKey, const ObjectDesc& part);
    Script& addScript(SceneKey key, std::unique_ptr<Script> script, const ScriptClass& cls);
    // Stops the audio sources and keeps them for the next addAudioSource.
    void retireAudioSources(SceneKey) { retireAudioSources(); }
    // Plays the sources that play on start, once.
    void playSoundsOnStart(SceneKey, Audio& audio);
    // Leaves its parent's children for `parent`'s (nullptr: none).
    void setParent(SceneKey, SceneObject* parent);
    // Its children lose it as their parent (it is destroyed).
    void releaseChildren(SceneKey);
    void setBody(SceneKey, BodyHandle body) { body_ = body; }
    void addCollider(SceneKey, ColliderHandle collider) { colliders_.push_back(collider); }
    // Marks its colliders (and its children's) to be placed again; false when they are marked already or
    // there is nothing to place.
    bool markCollidersMoved(SceneKey) {
        if (collidersDirty_ || (colliders_.empty() && children_.empty())) return false;
        collidersDirty_ = true;
        return true;
    }
    void collidersPlaced(SceneKey) { collidersDirty_ = false; }
    // Takes the world pose its body reached in a physics step (inline: every body takes one each step).
    void takeBodyPose(SceneKey, const Pose& pose) {
        if (parent_ != nullptr) return takePoseBelowParent(pose);
        localPosition_ = pose.position;
        localRotation_ = pose.rotation;
    }

private:
    void transformChanged(bool scaleChanged = false);
    void retireAudioSources();
    void takePoseBelowParent(const Pose& pose);

    std::string name_;
    std::string tag_;
    std::vector<SceneObject*> children_;
    std::vector<ColliderHandle> colliders_;
    std::vector<std::unique_ptr<AudioSource>> audioSources_;
    std::vector<std::unique_ptr<AudioSource>> spareAudioSources_; // reset, for the next spawn
    std::vector<std::unique_ptr<Script>> scripts_;
    uint64_t creationIndex_ = 0;
    // The asset generation (templates, styles) current when the object was made; its scripts may
    // point into it.
    uint64_t assetGeneration_ = 0;
    // The template part this object was spawned from: destroyed, it waits to be spawned again from it.
    const ObjectDesc* templateDesc_ = nullptr;
    // How many spawns deep this object was made within one start step (0: from scene data).
    uint32_t spawnDepth_ = 0;
};
