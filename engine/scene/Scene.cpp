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
    o.setTemplatePart(SceneKey(), &part);
    if (reused)
        for (const auto& s : o.scripts())
            listScript(*s);
    return o;
}

void Scene::listScript(Script& script) {
    const unsigned lists = listsOf(script) | kUnstartedList;
    const auto all = scriptLists();
    for (size_t i = 0; i < all.size(); ++i)
        if (lists & (1u << i)) all[i]->push_back(&script);
}

unsigned Scene::listsOf(const Script& script) {
    const ScriptClass& cls = script.scriptClass();
    return (script.started() ? 0u : kUnstartedList) | (cls.hasFrameStep ? kFrameStepList : 0u) |
           (cls.hasPhysicsStep ? kPhysicsStepList : 0u) | (cls.hasGuiPass ? kGuiPassList : 0u);
}

bool Scene::keepForReuse(std::unique_ptr<SceneObject>& o) {
    const ObjectDesc* part = o->templatePart();
    const auto& scripts = o->scripts();
    if (part == nullptr || scripts.size() != part->scripts.size()) return false;
    for (size_t i = 0; i < part->scripts.size(); ++i)
        if (&scripts[i]->scriptClass() != part->scripts[i].cls) return false;
    // The scripts end now, as they would with their object; fresh ones wait for the next spawn.
    for (size_t i = 0; i < part->scripts.size(); ++i) {
        Script& s = *scripts[i];
        part->scripts[i].cls->renew(s);
        s.bind(SceneKey(), *o, *part->scripts[i].cls);
    }
    o->retireAudioSources(SceneKey());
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
    if (!part.tag.empty()) {
        std::vector<SceneObject*>& tagged = tags_[part.tag].objects;
        tagged.reserve(tagged.size() + count);
    }
    for (const ColliderDesc& c : part.colliders)
        if (!c.group.empty()) physics_.nameGroup(c.group);
    while (list.size() < count) {
        auto o = std::make_unique<SceneObject>(*this, static_cast<ObjectHost&>(*this), ObjectId{});
        o->setTemplatePart(SceneKey(), &part);
        o->makeRoomFor(SceneKey(), part);
        for (const ScriptDesc& s : part.scripts)
            o->addScript(SceneKey(), s.cls->create(), *s.cls);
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
    releasedByAddress_.reserve(objects);
    size_t listed = 0;
    for (std::vector<Script*>* list : scriptLists()) {
        list->reserve(list->size() + room.scripts);
        listed += list->capacity();
    }
    // Each listed script is in one list at least.
    releasedScripts_.reserve(listed);
    physics_.reserve(objects, room.bodies, room.colliders);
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
        spare->renew(SceneKey(), id);
        slot.object = std::move(spare);
    } else {
        slot.object = std::make_unique<SceneObject>(*this, static_cast<ObjectHost&>(*this), id);
    }
    SceneObject& o = *slot.object;
    o.enter(SceneKey(), name, nextCreationIndex_++, context_.assets.generation(), spawnDepth_);
    ordered_.push_back(&o);
    indexTag(o, "");
    return o;
}

// Gives null for an index out of range, a stale generation or an empty slot. If slot 5 was freed
// at generation 0 and filled again at 1, the id {5, 0} gives null and not the new object. An
// object waiting in pendingDestroy_ still resolves until destroyNow reaches it.
SceneObject* Scene::resolve(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

Script& Scene::attachScript(SceneObject& object, const ScriptClass& cls) {
    Script& script = object.addScript(SceneKey(), cls.create(), cls);
    listScript(script);
    return script;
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
    child.setParent(SceneKey(), parent);
}

void Scene::addRigidBody(SceneObject& o, const BodySettings& settings) {
    physics_.addBody(o, settings);
}

void Scene::addCollider(SceneObject& o, const ColliderShape& shape, bool isTrigger, std::string_view group) {
    physics_.addCollider(o, shape, isTrigger, group);
}

void Scene::setUiElement(SceneObject& o, const UiElement& element) {
    ui_.set(o, element);
}

SceneObject* Scene::find(std::string_view name) const {
    for (SceneObject* o : ordered_)
        if (o->name() == name) return o;
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    const auto list = findAllWithTag(tag);
    return list.empty() ? nullptr : list.front();
}

std::span<SceneObject* const> Scene::findAllWithTag(std::string_view tag) const {
    const auto it = tags_.find(tag);
    return it == tags_.end() ? std::span<SceneObject* const>(kNoObjects)
                             : std::span<SceneObject* const>(it->second.objects);
}

uint64_t Scene::tagRevision(std::string_view tag) const {
    const auto it = tags_.find(tag);
    return it == tags_.end() ? 0 : it->second.revision;
}

void Scene::tagChanged(SceneObject& object, std::string_view oldTag) {
    indexTag(object, oldTag);
}

void Scene::collidersMoved(SceneObject& object) {
    physics_.collidersMoved(object);
}

void Scene::indexTag(SceneObject& object, std::string_view oldTag) {
    const std::string& tag = object.tag();
    if (const auto it = tags_.find(oldTag); it != tags_.end() && !(oldTag.empty() && tag.empty())) {
        auto& list = it->second.objects;
        list.erase(std::remove(list.begin(), list.end(), &object), list.end());
        it->second.revision = ++tagRevisions_;
    }
    if (tag.empty()) return;
    auto it = tags_.find(tag);
    if (it == tags_.end()) it = tags_.emplace(tag, TagList{}).first;
    it->second.revision = ++tagRevisions_;
    // Kept in creation order, so "the first object with a tag" is well defined.
    auto& list = it->second.objects;
    const auto pos =
        std::upper_bound(list.begin(), list.end(), &object, [](const SceneObject* a, const SceneObject* b) {
            return a->creationIndex() < b->creationIndex();
        });
    list.insert(pos, &object);
}

SceneObject* Scene::mainCamera() const {
    for (SceneObject* o : ordered_)
        if (o->camera && o->camera->main) return o;
    return nullptr;
}

SceneObject* Scene::raycast(const Vec3& origin, const Vec3& direction, std::optional<RayHit>* hit) {
    const std::optional<RayHit> found = physics_.world().raycast(origin, direction);
    if (hit != nullptr) *hit = found;
    if (!found) return nullptr;
    SceneObject* const collider = resolve(physics_.objectOf(found->collider));
    return collider == nullptr                ? nullptr
           : collider->bodyOwner() != nullptr ? collider->bodyOwner()
                                              : collider;
}

void Scene::sendMessage(SceneObject& target, std::string_view message) {
    for (const auto& script : target.scripts()) {
        const MessageHandler* handler = script->scriptClass().findMessage(message);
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
    // Makes this scene the one RunningScene::get returns while fn runs. For a callback inside a
    // callback, leaving the inner one restores the outer one's scene.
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
    // The text is the key, so the same error from objects that share a name is logged once,
    // however often it happens.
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
        if (s->started() || s->object().isDestroyed()) continue;
        s->markStarted(SceneKey());
        s->object().playSoundsOnStart(SceneKey(), *context_.audio);
        spawnDepth_ = s->object().spawnDepth();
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
            if (s->started()) guard(*s, "physicsStep", [s] { s->physicsStep(); });
        }
        physics_.step(context_.clock.fixedDeltaTime());
        deliverEntries();
    }
}

void Scene::deliverEntries() {
    const PhysicsWorld& world = physics_.world();
    for (const TriggerEntry e : physics_.entries()) {
        if (!world.isValid(e.a) || !world.isValid(e.b)) continue;
        SceneObject* a = resolve(physics_.objectOf(e.a));
        SceneObject* b = resolve(physics_.objectOf(e.b));
        if (a == nullptr || b == nullptr) continue;
        deliverContact(*a, *b);
    }
}

// Both sides of one contact see it as it stood when it began: what either side destroys while the
// contact is being delivered is marked only once every side has had it. Otherwise the side delivered
// first (the lower collider slot, which depends on what the slots held before) could hide the contact
// from the other.
void Scene::deliverContact(SceneObject& a, SceneObject& b) {
    SceneObject* bodyA = a.bodyOwner();
    SceneObject* bodyB = b.bodyOwner();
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
    for (size_t i = 0; i < object.scripts().size(); ++i) {
        Script* s = object.scripts()[i].get();
        guard(*s, "triggerEntered", [s, &other] { s->triggerEntered(other); });
    }
}

void Scene::frameSteps() {
    // Scripts and their objects lie apart in memory, and a step takes long enough that the next
    // script's cache miss does not overlap it: the first two cache lines of the scripts some steps
    // ahead, and of their objects, are fetched ahead.
    constexpr size_t kAhead = 8;
    constexpr size_t kLine = 64;
    for (size_t i = 0; i < frameStepScripts_.size(); ++i) {
        if (i + 2 * kAhead < frameStepScripts_.size()) {
            const char* const script = reinterpret_cast<const char*>(frameStepScripts_[i + 2 * kAhead]);
            __builtin_prefetch(script);
            __builtin_prefetch(script + kLine);
        }
        if (i + kAhead < frameStepScripts_.size()) {
            const char* const object =
                reinterpret_cast<const char*>(&frameStepScripts_[i + kAhead]->object());
            __builtin_prefetch(object);
            __builtin_prefetch(object + kLine);
        }
        Script* s = frameStepScripts_[i];
        if (s->started() && (!paused_ || s->scriptClass().runsWhilePaused))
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
            if (!s->started() || (paused_ && !s->scriptClass().runsWhilePaused)) continue;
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
        for (const auto& s : o->scripts()) {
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
    const ObjectId id = o.id();
    if (resolve(id) != &o) return;
    physics_.remove(o);
    if (!o.tag().empty()) {
        TagList* list = &tags_[o.tag()];
        if (std::find(releasedTags_.begin(), releasedTags_.end(), list) == releasedTags_.end())
            releasedTags_.push_back(list);
    }
    if (o.parent() != nullptr) o.setParent(SceneKey(), nullptr);
    o.releaseChildren(SceneKey());
    Slot& slot = slots_[id.index];
    ++slot.generation;
    released_.push_back(std::move(slot.object));
    freeSlots_.push_back(id.index);
}

// One pass over each list drops every object released in this frame (an object whose slot no longer
// leads to it), keeping the order of the rest; then the objects are kept for reuse or freed.
void Scene::dropReleased() {
    const auto createdBefore = [](const SceneObject* a, const SceneObject* b) {
        return a->creationIndex() < b->creationIndex();
    };
    releasedByCreation_.clear();
    releasedByAddress_.clear();
    releasedScripts_.clear();
    unsigned releasedLists = 0; // the script lists that hold a released script
    for (const std::unique_ptr<SceneObject>& o : released_) {
        releasedByCreation_.push_back(o.get());
        releasedByAddress_.push_back(o.get());
        for (const std::unique_ptr<Script>& s : o->scripts()) {
            const unsigned lists = listsOf(*s);
            if (lists != 0) releasedScripts_.push_back(s.get());
            releasedLists |= lists;
        }
    }
    std::sort(releasedByCreation_.begin(), releasedByCreation_.end(), createdBefore);
    dropInOrder(ordered_, releasedByCreation_, createdBefore);
    // The lists that are not in creation order are tested by address, so their objects and scripts
    // are not read: a pass over every object would miss the cache at each one.
    std::sort(releasedByAddress_.begin(), releasedByAddress_.end());
    std::sort(releasedScripts_.begin(), releasedScripts_.end());
    const auto gone = [this](const SceneObject* o) {
        return std::binary_search(releasedByAddress_.begin(), releasedByAddress_.end(), o);
    };
    physics_.forget(gone);
    ui_.forget(gone);
    const auto lists = scriptLists();
    for (size_t i = 0; i < lists.size(); ++i)
        if (releasedLists & (1u << i))
            std::erase_if(*lists[i], [this](const Script* s) {
                return std::binary_search(releasedScripts_.begin(), releasedScripts_.end(), s);
            });
    for (TagList* list : releasedTags_) {
        dropInOrder(list->objects, releasedByCreation_, createdBefore);
        list->revision = ++tagRevisions_;
    }
    releasedTags_.clear();
    for (std::unique_ptr<SceneObject>& o : released_)
        if (!keepForReuse(o)) o.reset();
    released_.clear();
}

// --- loading ---------------------------------------------------------------------------------------

void Scene::loadScene(std::string_view name) {
    loads_.request(context_.assets, name);
}

void Scene::clearScene() {
    for (SceneObject* o : ordered_)
        if (o != nullptr && !o->survivesSceneLoad() && o->parent() == nullptr) o->destroy();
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
        o->setTemplatePart(SceneKey(), nullptr);
        inUse.push_back(o->assetGeneration());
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
