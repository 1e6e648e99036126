#include "engine/scene/SceneBuilder.h"

#include "engine/scene/FieldContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneReader.h"

namespace {

const ObjectDesc* findIn(const std::vector<ObjectDesc>& list, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const ObjectDesc& o : list) {
        if (o.name != head) continue;
        return slash == std::string_view::npos ? &o : findIn(o.children, path.substr(slash + 1));
    }
    return nullptr;
}

// Resolves references to the objects just built (the reader has checked that they exist).
class BuildContext : public FieldContext {
public:
    BuildContext(Scene& scene, const std::vector<std::pair<const ObjectDesc*, SceneObject*>>& made,
                 const std::vector<ObjectDesc>* topLevel, const ObjectDesc* templateRoot)
        : scene_(scene), made_(made), topLevel_(topLevel), templateRoot_(templateRoot) {}

    Ref<SceneObject> object(std::string_view path) override {
        SceneObject* o = find(path);
        return o == nullptr ? Ref<SceneObject>() : o->ref();
    }
    Script* script(std::string_view path, std::string_view typeName) override {
        SceneObject* o = find(path);
        return o == nullptr ? nullptr : o->findScript(typeName);
    }
    const ObjectDesc* objectTemplate(std::string_view name) override {
        const FileDesc& f = scene_.assets().objectTemplate(name);
        return f.objects.empty() ? nullptr : &f.objects.front();
    }
    const AudioClip* sound(std::string_view name) override { return &scene_.assets().sound(name); }
    const Texture* texture(std::string_view name) override { return &scene_.assets().texture(name); }
    GuiStyle* style(std::string_view name) override { return &scene_.assets().style(name); }

private:
    SceneObject* find(std::string_view path) const {
        const ObjectDesc* d = nullptr;
        if (templateRoot_ != nullptr)
            d = path == "." ? templateRoot_ : findIn(templateRoot_->children, path);
        else
            d = findIn(*topLevel_, path);
        for (const auto& [desc, object] : made_)
            if (desc == d) return object;
        return nullptr;
    }
    Scene& scene_;
    const std::vector<std::pair<const ObjectDesc*, SceneObject*>>& made_;
    const std::vector<ObjectDesc>* topLevel_;
    const ObjectDesc* templateRoot_;
};

} // namespace

SceneBuilder::SceneBuilder(Scene& scene)
    : scene_(scene), made_([&scene]() -> MadeList& {
          if (scene.buildsRunning_ == scene.buildLists_.size())
              scene.buildLists_.push_back(std::make_unique<MadeList>());
          MadeList& list = *scene.buildLists_[scene.buildsRunning_++];
          list.clear();
          return list;
      }()) {}

SceneBuilder::~SceneBuilder() {
    --scene_.buildsRunning_;
}

SceneObject& SceneBuilder::create(const ObjectDesc& desc, SceneObject* parent, bool fromTemplate) {
    SceneObject& o = fromTemplate ? scene_.createFromTemplate(desc) : scene_.createObject(desc.name);
    o.setTag(desc.tag);
    if (parent != nullptr) scene_.setParent(o, parent);
    o.localPosition_ = desc.position;
    o.localRotation_ = eulerToQuat(desc.rotation);
    o.localScale_ = desc.scale;
    o.surviveLoads_ = desc.surviveLoads;
    o.camera = desc.camera;
    o.mesh = desc.mesh;
    o.text3d = desc.text3d;
    o.uiText = desc.uiText;
    for (const ParticleEmitterDesc& p : desc.particles)
        o.particles.push_back({p});
    if (desc.ui) scene_.setUiElement(o, *desc.ui);
    for (const AudioSourceDesc& a : desc.audio) {
        const Ref<AudioSource> src =
            o.addAudioSource(a.clip.empty() ? nullptr : &scene_.assets().sound(a.clip));
        src->loop = a.loop;
        src->playOnStart = a.playOnStart;
        src->volume = a.volume;
    }
    made_.emplace_back(&desc, &o);
    if (o.scripts_.empty()) // a reused object has its scripts
        for (const ScriptDesc& s : desc.scripts)
            scene_.attachScript(o, *s.cls);
    for (const ObjectDesc& c : desc.children)
        create(c, &o, fromTemplate);
    return o;
}

void SceneBuilder::addPhysics(SceneObject& o, const ObjectDesc& desc) {
    if (desc.body) {
        scene_.addRigidBody(o, *desc.body);
        if (desc.bodyVelocity != Vec3(0.0f)) o.body().setVelocity(desc.bodyVelocity);
    }
    for (const ColliderDesc& c : desc.colliders)
        scene_.addCollider(o, c.shape, c.trigger, c.group);
}

void SceneBuilder::finish(const std::vector<ObjectDesc>* topLevel, const ObjectDesc* templateRoot) {
    BuildContext ctx(scene_, made_, topLevel, templateRoot);
    // Created callbacks may spawn, which builds into another list; this one does not move meanwhile.
    const size_t count = made_.size();
    for (size_t m = 0; m < count; ++m) {
        const auto& [desc, object] = made_[m];
        for (size_t i = 0; i < desc->scripts.size(); ++i) {
            Script& script = *object->scripts_[i];
            for (const FieldValue& v : desc->scripts[i].values)
                v.field->read(script, *v.value, ctx);
        }
    }
    for (const auto& [desc, object] : made_)
        addPhysics(*object, *desc);
    for (size_t m = 0; m < count; ++m)
        for (const auto& script : made_[m].second->scripts_)
            scene_.callCreated(*script);
}

void SceneBuilder::buildScene(const FileDesc& file) {
    for (const ObjectDesc& o : file.objects)
        create(o, nullptr, false);
    finish(&file.objects, nullptr);
}

SceneObject& SceneBuilder::buildTemplate(const ObjectDesc& root, const Vec3& position, const Quat& rotation) {
    SceneObject& o = create(root, nullptr, true);
    o.localPosition_ = position;
    o.localRotation_ = rotation;
    finish(nullptr, &root);
    return o;
}
