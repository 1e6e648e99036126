/*
 * Turns object descriptions into live objects in passes over one list of description and object
 * pairs. The first pass makes each object with its looks, pose and scripts, parents before
 * children, and records the pair. The later passes run over the finished list: script fields are
 * read, then bodies and colliders are added, then the created callbacks run. The order lets a
 * field refer to an object made later in the same build, and lets a created callback find the
 * whole build in place. Scenes and templates share these passes and differ in where reference
 * paths start and in who sets the root's pose.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/scene/AssetLibrary.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace {

// Walks one name per level: "Door/Handle" looks for "Door" in this list, then for "Handle" among
// its children. Only the first sibling of a name is followed, so a later one with the same name is
// never reached.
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
    BuildContext(AssetLibrary& assets, const std::vector<std::pair<const ObjectDesc*, SceneObject*>>& made,
                 const std::vector<ObjectDesc>* topLevel, const ObjectDesc* templateRoot)
        : assets_(assets), made_(made), topLevel_(topLevel), templateRoot_(templateRoot) {}

    Ref<SceneObject> object(std::string_view path) override {
        SceneObject* o = find(path);
        return o == nullptr ? Ref<SceneObject>() : o->ref();
    }
    Script* script(std::string_view path, std::string_view typeName) override {
        SceneObject* o = find(path);
        return o == nullptr ? nullptr : o->findScript(typeName);
    }
    TemplateRef objectTemplate(std::string_view name) override { return assets_.templateRef(name); }
    const AudioClip* sound(std::string_view name) override { return &assets_.sound(name); }
    const Texture* texture(std::string_view name) override { return &assets_.texture(name); }
    GuiStyle* style(std::string_view name) override { return &assets_.style(name); }

private:
    SceneObject* find(std::string_view path) const {
        const ObjectDesc* d = nullptr;
        // In a template, "." is the root itself and other paths start at its children, so the
        // root's own name is not part of a path.
        if (templateRoot_ != nullptr)
            d = path == "." ? templateRoot_ : findIn(templateRoot_->children, path);
        else
            d = findIn(*topLevel_, path);
        // Pairs are matched by the description's address, so descriptions must not move during a
        // build. A path that was not found leaves d null, which matches no pair.
        for (const auto& [desc, object] : made_)
            if (desc == d) return object;
        return nullptr;
    }
    AssetLibrary& assets_;
    const std::vector<std::pair<const ObjectDesc*, SceneObject*>>& made_;
    const std::vector<ObjectDesc>* topLevel_;
    const ObjectDesc* templateRoot_;
};

} // namespace

// A list of the builder's for one running build, cleared; given back when the build ends.
class SceneBuilder::Lease {
public:
    explicit Lease(SceneBuilder& builder) : builder_(builder) {
        // running_ counts the builds under way and is also the index of the next free list. A
        // build nested in the first one takes list 1 while list 0 stays in use; the lists are held
        // by pointer, so adding one does not move the others.
        if (builder.running_ == builder.lists_.size()) builder.lists_.push_back(std::make_unique<MadeList>());
        list = builder.lists_[builder.running_++].get();
        list->clear();
    }
    // Lowers the count only, so leases must end in the reverse order of their start, as nested
    // scopes do.
    ~Lease() { --builder_.running_; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    MadeList* list;

private:
    SceneBuilder& builder_;
};

SceneBuilder::SceneBuilder(SceneBuildSite& site) : site_(site) {}

SceneBuilder::~SceneBuilder() = default;

// `root` replaces the described position and rotation of the top object only; the recursion does
// not pass it on, so children keep their own. Scale comes from the description in either case.
SceneObject& SceneBuilder::create(MadeList& made, const ObjectDesc& desc, SceneObject* parent,
                                  bool fromTemplate, const Pose* root) {
    SceneObject& o = site_.makeObject(desc, fromTemplate);
    o.setTag(desc.tag);
    if (parent != nullptr) site_.setParent(o, parent);
    o.setLocalPosition(root != nullptr ? root->position : desc.position);
    o.setLocalRotation(root != nullptr ? root->rotation : eulerToQuat(desc.rotation));
    o.setLocalScale(desc.scale);
    if (desc.surviveLoads) o.keepOnSceneLoad();
    o.camera = desc.camera;
    o.mesh = desc.mesh;
    o.text3d = desc.text3d;
    o.uiText = desc.uiText;
    for (const ParticleEmitterDesc& p : desc.particles)
        o.particles.push_back({p});
    if (desc.ui) site_.setUiElement(o, *desc.ui);
    for (const AudioSourceDesc& a : desc.audio) {
        const Ref<AudioSource> src =
            o.addAudioSource(a.clip.empty() ? nullptr : &site_.assets().sound(a.clip));
        src->loop = a.loop;
        src->playOnStart = a.playOnStart;
        src->volume = a.volume;
    }
    // Recorded before the children, so an object stands ahead of its descendants in the list; the
    // physics pass relies on this.
    made.emplace_back(&desc, &o);
    if (o.scripts().empty()) // a reused object has its scripts
        for (const ScriptDesc& s : desc.scripts)
            site_.attachScript(o, *s.cls);
    for (const ObjectDesc& c : desc.children)
        create(made, c, &o, fromTemplate);
    return o;
}

void SceneBuilder::addPhysics(SceneObject& o, const ObjectDesc& desc) {
    if (desc.body) {
        site_.addRigidBody(o, *desc.body);
        if (desc.bodyVelocity != Vec3(0.0f)) o.body().setVelocity(desc.bodyVelocity);
    }
    for (const ColliderDesc& c : desc.colliders)
        site_.addCollider(o, c.shape, c.trigger, c.group);
}

// One of `topLevel` and `templateRoot` is null: a template root, when given, decides where paths
// start.
void SceneBuilder::finish(const MadeList& made, const std::vector<ObjectDesc>* topLevel,
                          const ObjectDesc* templateRoot) {
    BuildContext ctx(site_.assets(), made, topLevel, templateRoot);
    // Created callbacks may spawn, which builds into another list; this one does not move meanwhile.
    const size_t count = made.size();
    for (size_t m = 0; m < count; ++m) {
        const auto& [desc, object] = made[m];
        for (size_t i = 0; i < desc->scripts.size(); ++i) {
            // Scripts and their descriptions are paired by position, so an object's scripts must
            // be in the order of its description.
            Script& script = *object->scripts()[i];
            for (const FieldValue& v : desc->scripts[i].values)
                v.field->read(script, *v.value, ctx);
        }
    }
    // A collider belongs to the nearest body at or above its object, so the list's order, parents
    // first, puts an ancestor's body in place before a descendant's colliders are added.
    for (const auto& [desc, object] : made)
        addPhysics(*object, *desc);
    for (size_t m = 0; m < count; ++m)
        for (const auto& script : made[m].second->scripts())
            site_.callCreated(*script);
}

void SceneBuilder::buildScene(const FileDesc& file) {
    const Lease lease(*this);
    for (const ObjectDesc& o : file.objects)
        create(*lease.list, o, nullptr, false);
    finish(*lease.list, &file.objects, nullptr);
}

// The created callbacks of the whole template have run by the time this returns.
SceneObject& SceneBuilder::buildTemplate(const ObjectDesc& root, const Vec3& position, const Quat& rotation) {
    const Lease lease(*this);
    const Pose pose{position, rotation};
    SceneObject& o = create(*lease.list, root, nullptr, true, &pose);
    finish(*lease.list, nullptr, &root);
    return o;
}
