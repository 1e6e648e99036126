#include "engine/scene/Scene.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GuiKeys.h"
#include "engine/scene/RunningScene.h"
#include "engine/scene/SceneBuilder.h"

namespace {
ObjectId unpackId(uint64_t v) {
    return ObjectId{uint32_t(v >> 32), uint32_t(v & 0xFFFFFFFFu)};
}
const std::vector<SceneObject*> kNoObjects;

// Drops `gone` from `list`, both in the order `before` gives (the order of creation): each is found by
// a binary search, and what lies between two of them moves up as one block.
template <class Before>
void dropInOrder(std::vector<SceneObject*>& list, std::span<SceneObject* const> gone, Before before) {
    auto kept = list.begin(); // the end of what stays
    auto next = list.begin(); // the first not looked at yet
    for (SceneObject* const o : gone) {
        const auto at = std::lower_bound(next, list.end(), o, before);
        if (at == list.end() || *at != o) continue;
        kept = kept == next ? at : std::move(next, at, kept);
        next = at + 1;
    }
    if (kept != next) list.erase(std::move(next, list.end(), kept), list.end());
}
std::atomic<uint64_t> lastRunId{0};
} // namespace

bool isObjectLive(const Scene* scene, ObjectId id) {
    return scene != nullptr && scene->resolve(id) != nullptr;
}

Scene::Scene(EngineContext& context) : Scene(&context, nullptr) {}

Scene::Scene(std::string dataDir, PrefStore prefs, std::unique_ptr<Audio> audio)
    : Scene(nullptr,
            std::make_unique<EngineContext>(std::move(dataDir), std::move(prefs), std::move(audio))) {}

Scene::Scene(EngineContext* borrowed, std::unique_ptr<EngineContext> owned)
    : ownedContext_(std::move(owned)), context_(borrowed != nullptr ? *borrowed : *ownedContext_),
      runId_(++lastRunId) {}

void Scene::postNotice(std::string text, std::string detail) {
    context_.notices.post(std::move(text), std::move(detail), context_.clock.time());
}

Scene::~Scene() {
    // Routines refer to their scripts; end them first, then the objects without callbacks.
    routines_.clear();
    spares_.clear();
    for (Slot& s : slots_)
        s.object.reset();
}

// --- objects ---------------------------------------------------------------------------------------

SceneObject& Scene::createObject(std::string_view name) {
    return placeInSlot(nullptr, name);
}

SceneObject& Scene::makeObject(const ObjectDesc& part, bool fromTemplate) {
    return fromTemplate ? createFromTemplate(part) : createObject(part.name);
}

SceneObject& Scene::createFromTemplate(const ObjectDesc& part) {
    std::unique_ptr<SceneObject> spare;
    if (const auto it = spares_.find(&part); it != spares_.end() && !it->second.empty()) {
        spare = std::move(it->second.back());
        it->second.pop_back();
    }
    const bool reused = spare != nullptr;
    SceneObject& o = placeInSlot(std::move(spare), part.name);
    o.templateDesc_ = &part;
    if (reused)
        for (const auto& s : o.scripts_)
            listScript(*s);
    return o;
}

void Scene::listScript(Script& script) {
    const ScriptClass& cls = *script.class_;
    unstarted_.push_back(&script);
    if (cls.hasFrameStep) frameStepScripts_.push_back(&script);
    if (cls.hasPhysicsStep) physicsStepScripts_.push_back(&script);
    if (cls.hasGuiPass) guiPassScripts_.push_back(&script);
}

bool Scene::keepForReuse(std::unique_ptr<SceneObject>& o) {
    const ObjectDesc* part = o->templateDesc_;
    if (part == nullptr || o->scripts_.size() != part->scripts.size()) return false;
    for (size_t i = 0; i < part->scripts.size(); ++i)
        if (o->scripts_[i]->class_ != part->scripts[i].cls) return false;
    // The scripts end now, as they would with their object; fresh ones wait for the next spawn.
    for (size_t i = 0; i < part->scripts.size(); ++i) {
        Script& s = *o->scripts_[i];
        part->scripts[i].cls->renew(s);
        s.object_ = o.get();
        s.class_ = part->scripts[i].cls;
    }
    o->retireAudioSources();
    spares_[part].push_back(std::move(o));
    return true;
}

// The spares of a load, and room for them all alive at once beside the scene's objects.
void Scene::makeTemplateSpares() {
    SpareRoom room;
    for (const FileDesc* t : context_.assets.loadedTemplates())
        if (t->spares > 0) makeSpares(t->objects.front(), static_cast<size_t>(t->spares), room);
    reserveRoom(room);
}

// A spare made ahead is what a destroyed object of the part would be: fresh scripts, and room in its
// lists for what a spawn of the part puts there.
void Scene::makeSpares(const ObjectDesc& part, size_t count, SpareRoom& room) {
    std::vector<std::unique_ptr<SceneObject>>& list = spares_[&part];
    list.reserve(count);
    room.objects += count;
    room.scripts += count * part.scripts.size();
    if (part.body) room.bodies += static_cast<uint32_t>(count);
    room.colliders += static_cast<uint32_t>(count * part.colliders.size());
    if (!part.tag.empty()) tags_[part.tag].reserve(tags_[part.tag].size() + count);
    for (const ColliderDesc& c : part.colliders)
        if (!c.group.empty()) colliderGroup(c.group);
    while (list.size() < count) {
        auto o = std::make_unique<SceneObject>(*this, static_cast<ObjectHost&>(*this), ObjectId{});
        o->templateDesc_ = &part;
        o->name_.reserve(part.name.size());
        o->tag_.reserve(part.tag.size());
        o->children_.reserve(part.children.size());
        o->colliders_.reserve(part.colliders.size());
        o->particles.reserve(part.particles.size());
        o->audioSources_.reserve(part.audio.size());
        for (size_t i = 0; i < part.audio.size(); ++i)
            o->spareAudioSources_.push_back(std::make_unique<AudioSource>());
        for (const ScriptDesc& s : part.scripts) {
            std::unique_ptr<Script> script = s.cls->create();
            script->object_ = o.get();
            script->class_ = s.cls;
            o->scripts_.push_back(std::move(script));
        }
        list.push_back(std::move(o));
    }
    for (const ObjectDesc& child : part.children)
        makeSpares(child, count, room);
}

void Scene::reserveRoom(const SpareRoom& room) {
    const size_t objects = ordered_.size() + room.objects;
    slots_.reserve(objects);
    freeSlots_.reserve(objects);
    ordered_.reserve(objects);
    pendingDestroy_.reserve(objects);
    heldDestroys_.reserve(objects);
    released_.reserve(objects);
    releasedTags_.reserve(objects);
    releasedByCreation_.reserve(objects);
    dirtyColliders_.reserve(objects);
    bodies_.reserve(bodies_.size() + room.bodies);
    for (std::vector<Script*>* list : scriptLists())
        list->reserve(list->size() + room.scripts);
    entries_.reserve(objects);
    physics_.reserveMore(room.bodies, room.colliders);
}

SceneObject& Scene::placeInSlot(std::unique_ptr<SceneObject> spare, std::string_view name) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    const ObjectId id{index, slot.generation};
    if (spare != nullptr) {
        spare->renew(id);
        slot.object = std::move(spare);
    } else {
        slot.object = std::make_unique<SceneObject>(*this, static_cast<ObjectHost&>(*this), id);
    }
    SceneObject& o = *slot.object;
    o.name_ = name;
    o.creationIndex_ = nextCreationIndex_++;
    o.assetGeneration_ = context_.assets.generation();
    o.spawnDepth_ = spawnDepth_;
    ordered_.push_back(&o);
    indexTag(o, "");
    return o;
}

SceneObject* Scene::resolve(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

Script& Scene::attachScript(SceneObject& object, const ScriptClass& cls) {
    std::unique_ptr<Script> script = cls.create();
    script->object_ = &object;
    script->class_ = &cls;
    Script& ref = *script;
    object.scripts_.push_back(std::move(script));
    listScript(ref);
    return ref;
}

void Scene::callCreated(Script& script) {
    guard(script, "created", [&] { script.created(); });
}

Script& Scene::addScript(SceneObject& object, const ScriptClass& cls) {
    Script& s = attachScript(object, cls);
    callCreated(s);
    return s;
}

Ref<SceneObject> Scene::spawn(const TemplateRef& objectTemplate, const Vec3& position, const Quat& rotation) {
    if (objectTemplate.desc == nullptr) throw MissingReference("template is not set");
    if (spawnDepth_ >= kMaxSpawnDepth) {
        const std::string text = "template \"" + std::string(objectTemplate.name) +
                                 "\" spawns without end at scene start (" + std::to_string(kMaxSpawnDepth) +
                                 " spawns deep in one step); the spawn is stopped";
        if (reportedErrors_.insert(text).second) Log::error(text);
        return {};
    }
    // The new objects and whatever their created callbacks spawn are one level deeper.
    struct DepthScope {
        uint32_t& depth;
        const uint32_t outer;
        ~DepthScope() { depth = outer; }
    } scope{spawnDepth_, spawnDepth_};
    ++spawnDepth_;
    return builder_.buildTemplate(*objectTemplate.desc, position, rotation).ref();
}

void Scene::setParent(SceneObject& child, SceneObject* parent) {
    if (child.parent_ != nullptr) {
        auto& siblings = child.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
    }
    child.parent_ = parent;
    if (parent != nullptr) parent->children_.push_back(&child);
}

void Scene::addRigidBody(SceneObject& o, const BodySettings& settings) {
    if (o.body_.valid()) throw std::logic_error("\"" + o.name_ + "\" already has a rigid body");
    o.body_ = physics_.createBody(settings, Pose{o.position(), o.rotation()});
    bodies_.push_back(&o);
}

void Scene::addCollider(SceneObject& o, const ColliderShape& shape, bool isTrigger, std::string_view group) {
    const SceneObject* owner = bodyOwner(o);
    const BodyHandle body = owner == nullptr ? BodyHandle{} : owner->body_;
    const uint64_t user = (uint64_t(o.id_.index) << 32) | o.id_.generation;
    o.colliders_.push_back(physics_.createCollider(shape, isTrigger, body, Pose{}, o.lossyScale(), user));
    if (!group.empty()) physics_.setGroup(o.colliders_.back(), colliderGroup(group));
    placeCollider(o, o.colliders_.size() - 1);
}

uint32_t Scene::colliderGroup(std::string_view group) {
    auto found = colliderGroups_.find(group);
    if (found == colliderGroups_.end())
        found = colliderGroups_.emplace(std::string(group), uint32_t(colliderGroups_.size() + 1)).first;
    return found->second;
}

void Scene::setUiElement(SceneObject& o, const UiElement& element) {
    ui_.set(o, element);
}

SceneObject* Scene::find(std::string_view name) const {
    for (SceneObject* o : ordered_)
        if (o->name_ == name) return o;
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    const auto list = findAllWithTag(tag);
    return list.empty() ? nullptr : list.front();
}

std::span<SceneObject* const> Scene::findAllWithTag(std::string_view tag) const {
    const auto it = tags_.find(tag);
    return it == tags_.end() ? std::span<SceneObject* const>(kNoObjects)
                             : std::span<SceneObject* const>(it->second);
}

void Scene::tagChanged(SceneObject& object, std::string_view oldTag) {
    indexTag(object, oldTag);
}

void Scene::indexTag(SceneObject& object, std::string_view oldTag) {
    if (const auto it = tags_.find(oldTag); it != tags_.end() && !(oldTag.empty() && object.tag_.empty())) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), &object), list.end());
    }
    if (object.tag_.empty()) return;
    auto it = tags_.find(object.tag_);
    if (it == tags_.end()) it = tags_.emplace(object.tag_, std::vector<SceneObject*>()).first;
    // Kept in creation order, so "the first object with a tag" is well defined.
    auto& list = it->second;
    const auto pos =
        std::upper_bound(list.begin(), list.end(), &object, [](const SceneObject* a, const SceneObject* b) {
            return a->creationIndex_ < b->creationIndex_;
        });
    list.insert(pos, &object);
}

SceneObject* Scene::mainCamera() const {
    for (SceneObject* o : ordered_)
        if (o->camera && o->camera->main) return o;
    return nullptr;
}

SceneObject* Scene::raycast(const Vec3& origin, const Vec3& direction, std::optional<RayHit>* hit) {
    const std::optional<RayHit> found = physics_.raycast(origin, direction);
    if (hit != nullptr) *hit = found;
    if (!found) return nullptr;
    SceneObject* const collider = resolve(unpackId(physics_.userData(found->collider)));
    return collider == nullptr ? nullptr : bodyOwner(*collider) != nullptr ? bodyOwner(*collider) : collider;
}

void Scene::sendMessage(SceneObject& target, std::string_view message) {
    for (const auto& script : target.scripts_) {
        const MessageHandler* handler = script->class_->findMessage(message);
        if (handler != nullptr) handler->call(*script);
    }
}

void Scene::startRoutine(Script& owner, Routine routine) {
    routines_.push_back(RoutineSlot{&owner, owner.object().id(), std::move(routine)});
    RoutineSlot& slot = routines_.back();
    // Runs at once up to its first wait.
    Routine& r = slot.routine;
    guard(owner, "routine", [&] { r.resume(context_.clock.time()); });
}

// --- callback guard --------------------------------------------------------------------------------

template <class F> void Scene::guard(Script& script, const char* callback, F&& fn) {
    const RunningScene::Scope running(*this);
    try {
        fn();
    } catch (const std::exception& e) {
        reportError(script, callback, e.what());
    } catch (...) {
        reportError(script, callback, "unknown error");
    }
}

void Scene::reportError(const Script& script, const char* callback, const char* what) {
    std::string text =
        std::string(script.typeName()) + "." + callback + " on \"" + script.object().name() + "\": " + what;
    if (reportedErrors_.insert(text).second) Log::error(text);
}

// --- the frame -------------------------------------------------------------------------------------

void Scene::setScreenSize(Vec2 size) {
    if (size == screenSize_) return;
    screenSize_ = size;
    screenResized_ = context_.clock.frameCount() >= 0;
}

void Scene::runFrame(float dt) {
    if (beforeFrame) beforeFrame(*this);
    if (followed_ != nullptr && followed_->revision() != appliedSettings_) applySettings();
    if (std::exchange(screenResized_, false))
        for (size_t i = 0; i < ordered_.size(); ++i)
            if (ordered_[i] != nullptr) sendMessage(*ordered_[i], "OnScreenResized");
    if (context_.input.focusLost())
        for (size_t i = 0; i < ordered_.size(); ++i)
            if (ordered_[i] != nullptr) sendMessage(*ordered_[i], "OnFocusLost");
    applyPause();
    if (paused_) {
        runPausedFrame();
        return;
    }
    context_.clock.beginFrame(dt);
    context_.audio->beginFrame(context_.clock.frameCount(), context_.clock.time());
    startStep();
    ui_.routeTouches(context_.input, screenSize_);
    physicsSteps();
    frameSteps();
    resumeRoutines();
    guiPasses();
    effects_.runFrame(ordered_, context_.clock.deltaTime());
    endOfFrame();
}

void Scene::startStep() {
    // Indexing, not iterators: scripts created here are appended and start in this same step.
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Script* s = unstarted_[i];
        // An object removed before its start (a duplicate that gives way to a kept one at its
        // creation) never starts: no scene start, no sound on start, no frame steps or GUI passes.
        if (s->started_ || s->object_->destroyed_) continue;
        s->started_ = true;
        for (size_t a = 0; a < s->object_->audioSources_.size(); ++a) {
            AudioSource& src = *s->object_->audioSources_[a];
            if (src.playOnStart && !src.isPlaying() && src.clip != nullptr)
                context_.audio->play(src, s->object_->position());
            src.playOnStart = false;
        }
        spawnDepth_ = s->object_->spawnDepth_;
        guard(*s, "sceneStart", [s] { s->sceneStart(); });
    }
    // What did not start now never starts: its object is already gone.
    unstarted_.clear();
    spawnDepth_ = 0;
}

void Scene::physicsSteps() {
    while (context_.clock.takePhysicsStep()) {
        for (size_t i = 0; i < physicsStepScripts_.size(); ++i) {
            Script* s = physicsStepScripts_[i];
            if (s->started_) guard(*s, "physicsStep", [s] { s->physicsStep(); });
        }
        syncColliders();
        entries_.clear();
        physics_.step(context_.clock.fixedDeltaTime(), entries_);
        writeBackBodies();
        deliverEntries();
    }
}

void Scene::deliverEntries() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TriggerEntry e = entries_[i];
        if (!physics_.isValid(e.a) || !physics_.isValid(e.b)) continue;
        SceneObject* a = resolve(unpackId(physics_.userData(e.a)));
        SceneObject* b = resolve(unpackId(physics_.userData(e.b)));
        if (a == nullptr || b == nullptr) continue;
        deliverContact(*a, *b);
    }
}

// Both sides of one contact see it as it stood when it began: what either side destroys while the
// contact is being delivered is marked only once every side has had it. Otherwise the side delivered
// first (the lower collider slot, which depends on what the slots held before) could hide the contact
// from the other.
void Scene::deliverContact(SceneObject& a, SceneObject& b) {
    SceneObject* bodyA = bodyOwner(a);
    SceneObject* bodyB = bodyOwner(b);
    holdDestroys_ = true;
    deliverTriggerEntry(a, b);
    if (bodyA != nullptr && bodyA != &a) deliverTriggerEntry(*bodyA, b);
    deliverTriggerEntry(b, a);
    if (bodyB != nullptr && bodyB != &b) deliverTriggerEntry(*bodyB, a);
    holdDestroys_ = false;
    for (SceneObject* o : heldDestroys_)
        o->destroy();
    heldDestroys_.clear();
}

bool Scene::queueDestroy(SceneObject& object) {
    if (holdDestroys_) {
        heldDestroys_.push_back(&object);
        return false;
    }
    pendingDestroy_.push_back(&object);
    return true;
}

void Scene::deliverTriggerEntry(SceneObject& object, SceneObject& other) {
    // A handler may add scripts to this object; index so none is skipped or invalidated.
    for (size_t i = 0; i < object.scripts_.size(); ++i) {
        Script* s = object.scripts_[i].get();
        guard(*s, "triggerEntered", [s, &other] { s->triggerEntered(other); });
    }
}

void Scene::frameSteps() {
    for (size_t i = 0; i < frameStepScripts_.size(); ++i) {
        Script* s = frameStepScripts_[i];
        if (s->started_ && (!paused_ || s->class_->runsWhilePaused))
            guard(*s, "frameStep", [s] { s->frameStep(); });
    }
}

void Scene::applySettings() {
    const Settings& settings = *followed_;
    appliedSettings_ = settings.revision();
    context_.audio->setMix(AudioMix{float(settings.effectsVolume()) / 100.0f,
                                    float(settings.musicVolume()) / 100.0f, settings.muted()});
    ui_.setTouchControls(settings.touchControls(context_.platform));
    if (context_.languageFixed) return;
    const std::string chosen = settings.language();
    context_.systemLanguage = chosen.empty() ? context_.deviceLanguage : chosen;
}

void Scene::applyPause() {
    if (paused_ == pauseWanted_) return;
    paused_ = pauseWanted_;
    if (paused_) heldDraws_ = context_.gui.draws();
    context_.audio->setHeld(paused_);
}

// Nothing of the scene's time passes: no start step, no pointer events, physics, routines or effects,
// and the clock keeps the frame it had.
void Scene::runPausedFrame() {
    frameSteps();
    guiPasses();
    endOfFrame();
}

void Scene::resumeRoutines() {
    const double now = context_.clock.time();
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = routines_[i];
        if (resolve(slot.ownerId) == nullptr || !slot.routine.due(now)) continue;
        Routine& r = slot.routine;
        guard(*slot.owner, "routine", [&r, now] { r.resume(now); });
    }
    std::erase_if(routines_,
                  [this](const RoutineSlot& s) { return s.routine.done() || resolve(s.ownerId) == nullptr; });
}

void Scene::guiPasses() {
    // Where the screen is touched (a phone, a browser, or any touch seen), the focus shows only once keys
    // or a gamepad are used.
    const Platform platform = context_.platform;
    context_.gui.setFocusShownBeforeUse(platform != Platform::Android && platform != Platform::Web &&
                                        !context_.input.fingerSeen());
    context_.gui.beginFrame(screenSize_, guiInputFrom(context_.input, screenSize_));
    for (int pass = 0; pass < guiPassesPerFrame; ++pass) {
        context_.gui.beginPass(pass);
        if (pass == 0 && paused_)
            for (const GuiDraw& draw : heldDraws_)
                context_.gui.repeat(draw);
        else if (pass == 0)
            ui_.draw(context_.gui, context_.assets, context_.input, screenSize_);
        for (size_t i = 0; i < guiPassScripts_.size(); ++i) {
            Script* s = guiPassScripts_[i];
            if (!s->started_ || (paused_ && !s->class_->runsWhilePaused)) continue;
            context_.gui.setDepth(s->guiDepth);
            guard(*s, "guiPass", [s] { s->guiPass(); });
        }
        drawNotices();
    }
    context_.gui.endFrame();
}

// The words of the notices may ask the running scene for the player's language.
void Scene::drawNotices() {
    const RunningScene::Scope running(*this);
    context_.notices.draw(context_.gui, screenSize_, context_.clock.time(), context_.words);
}

void Scene::endOfFrame() {
    // Destroyed callbacks may destroy more objects; the list grows while it is walked.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        SceneObject* o = pendingDestroy_[i];
        for (const auto& s : o->scripts_) {
            Script* script = s.get();
            guard(*script, "destroyed", [script] { script->destroyed(); });
        }
    }
    for (SceneObject* o : pendingDestroy_)
        effects_.objectDestroyed(*o);
    for (SceneObject* o : pendingDestroy_)
        destroyNow(*o);
    pendingDestroy_.clear();
    if (!released_.empty()) dropReleased();

    if (const std::optional<FileDesc> file = loads_.takeRequested(context_.assets)) buildLoaded(*file);
    // Every preference written in this frame reaches the disk in one save.
    context_.prefs.flush();
    context_.records.flush();
}

// Frees the object's slot and physics now; the object itself is released with the others of its frame
// (dropReleased), once the scene's lists no longer hold it.
void Scene::destroyNow(SceneObject& o) {
    const ObjectId id = o.id_;
    if (resolve(id) != &o) return;
    for (const ColliderHandle c : o.colliders_)
        physics_.destroyCollider(c);
    if (o.body_.valid()) physics_.destroyBody(o.body_);
    if (!o.tag_.empty()) {
        std::vector<SceneObject*>* list = &tags_[o.tag_];
        if (std::find(releasedTags_.begin(), releasedTags_.end(), list) == releasedTags_.end())
            releasedTags_.push_back(list);
    }
    if (o.parent_ != nullptr) setParent(o, nullptr);
    for (SceneObject* c : o.children_)
        c->parent_ = nullptr;
    Slot& slot = slots_[id.index];
    ++slot.generation;
    released_.push_back(std::move(slot.object));
    freeSlots_.push_back(id.index);
}

// One pass over each list drops every object released in this frame (an object whose slot no longer
// leads to it), keeping the order of the rest; then the objects are kept for reuse or freed.
void Scene::dropReleased() {
    const auto gone = [this](const SceneObject* o) { return resolve(o->id_) != o; };
    const auto createdBefore = [](const SceneObject* a, const SceneObject* b) {
        return a->creationIndex_ < b->creationIndex_;
    };
    releasedByCreation_.clear();
    for (const std::unique_ptr<SceneObject>& o : released_)
        releasedByCreation_.push_back(o.get());
    std::sort(releasedByCreation_.begin(), releasedByCreation_.end(), createdBefore);
    dropInOrder(ordered_, releasedByCreation_, createdBefore);
    std::erase_if(bodies_, gone);
    ui_.forget(gone);
    std::erase_if(dirtyColliders_, gone);
    for (std::vector<Script*>* list : scriptLists())
        std::erase_if(*list, [&](const Script* s) { return gone(s->object_); });
    for (std::vector<SceneObject*>* list : releasedTags_)
        dropInOrder(*list, releasedByCreation_, createdBefore);
    releasedTags_.clear();
    for (std::unique_ptr<SceneObject>& o : released_)
        if (!keepForReuse(o)) o.reset();
    released_.clear();
}

// --- physics glue ----------------------------------------------------------------------------------

SceneObject* Scene::bodyOwner(const SceneObject& object) const {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent_)
        if (o->body_.valid()) return const_cast<SceneObject*>(o);
    return nullptr;
}

void Scene::placeCollider(const SceneObject& o, size_t index) {
    const SceneObject* owner = bodyOwner(o);
    Pose pose; // on the body's own object: no offset from it
    if (owner != &o) pose = Pose{o.position(), o.rotation()};
    if (owner != nullptr && owner != &o) {
        const Quat inv = glm::inverse(owner->rotation());
        pose = Pose{inv * (pose.position - owner->position()), inv * pose.rotation};
    }
    physics_.setColliderPose(o.colliders_[index], pose, o.lossyScale());
}

void Scene::collidersMoved(SceneObject& object) {
    markCollidersDirty(object);
}

void Scene::markCollidersDirty(SceneObject& object) {
    if (!object.collidersDirty_ && (!object.colliders_.empty() || !object.children_.empty())) {
        object.collidersDirty_ = true;
        dirtyColliders_.push_back(&object);
    }
}

void Scene::syncColliders() {
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        SceneObject* o = dirtyColliders_[i];
        if (o == nullptr) continue;
        o->collidersDirty_ = false;
        for (size_t c = 0; c < o->colliders_.size(); ++c)
            placeCollider(*o, c);
        for (SceneObject* child : o->children_)
            markCollidersDirty(*child);
    }
    dirtyColliders_.clear();
}

void Scene::writeBackBodies() {
    for (SceneObject* o : bodies_) {
        if (o == nullptr) continue;
        const Pose p = physics_.bodyPose(o->body_);
        if (o->parent_ == nullptr) {
            o->localPosition_ = p.position;
            o->localRotation_ = p.rotation;
        } else {
            o->localPosition_ = o->parent_->inverseTransformPoint(p.position);
            o->localRotation_ = glm::inverse(o->parent_->rotation()) * p.rotation;
        }
    }
}

// --- loading ---------------------------------------------------------------------------------------

void Scene::loadScene(std::string_view name) {
    loads_.request(context_.assets, name);
}

void Scene::clearScene() {
    for (SceneObject* o : ordered_)
        if (o != nullptr && !o->surviveLoads_ && o->parent_ == nullptr) o->destroy();
    endOfFrame();
    effects_.clear();
}

bool Scene::loadSceneNow(std::string_view name, std::string* error) {
    const std::optional<FileDesc> file = SceneLoads::read(context_.assets, name, error);
    if (file) buildLoaded(*file);
    return file.has_value();
}

bool Scene::loadSceneText(const std::string& text, const std::string& file, std::string* error) {
    const std::optional<FileDesc> desc = SceneLoads::readText(context_.assets, text, file, error);
    if (desc) buildLoaded(*desc);
    return desc.has_value();
}

void Scene::buildLoaded(const FileDesc& file) {
    clearScene();
    context_.gui.resetFocus();
    // Only the objects kept across the load may still point into earlier templates and styles; the
    // spares and the survivors' template parts may belong to those that go.
    spares_.clear();
    std::vector<uint64_t> inUse;
    for (SceneObject* o : ordered_) {
        o->templateDesc_ = nullptr;
        inUse.push_back(o->assetGeneration_);
    }
    context_.assets.releaseRetired(inUse);
    pauseWanted_ = false;
    applyPause();
    heldDraws_.clear();
    if (beforeBuild) beforeBuild(*this, file.name);
    loads_.record(context_.clock.frameCount(), file.name);
    builder_.buildScene(file);
    makeTemplateSpares();
}
