#pragma once
// The loaded scene: its objects, tags, routines and the order of a frame's steps. The parts of one
// scene with jobs of their own are its members: physics (ScenePhysics), particles (ParticleSystem),
// screen-space controls (UiLayer) and scene loads (SceneLoads). What lives across scene loads (assets,
// progress, sound, input, GUI, clock, random source, platform, notices) is the engine context it works
// in. The services scripts call here forward to these.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/input/TouchControls.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/ObjectHost.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneBuildSite.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneKey.h"
#include "engine/scene/SceneLoads.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScenePhysics.h"
#include "engine/scene/Script.h"
#include "engine/scene/UiLayer.h"

// Objects tell it what changes through ObjectHost, and its builder builds through SceneBuildSite.
class Scene final : private ObjectHost, private SceneBuildSite {
public:
    // Works in `context`, which outlives the scene.
    explicit Scene(EngineContext& context);
    // Makes a context of its own (tests and tools).
    Scene(std::string dataDir, PrefStore prefs, std::unique_ptr<Audio> audio = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- loading -------------------------------------------------------------------------------
    // Loads a scene at once (start-up and tests); returns false with the reader's message on error,
    // and the current scene stays.
    bool loadSceneNow(std::string_view name, std::string* error);
    // Loads scene data given as text (tests and tools); `file` names it in messages.
    bool loadSceneText(const std::string& text, const std::string& file, std::string* error);
    // Loads a scene at the end of the frame. Only names of Assets/Scenes/*.json are accepted.
    void loadScene(std::string_view name);
    const std::string& sceneName() const { return loads_.current(); }
    const std::vector<SceneLoadRecord>& sceneLoads() const { return loads_.records(); }
    // The message of the last scene load that failed at the end of a frame ("" when none).
    const std::string& lastLoadError() const { return loads_.lastError(); }
    // Asks the driver to end the run after this frame (the preference store persists every write,
    // so nothing is left to save).
    void requestQuit() { quitRequested_ = true; }
    // A number no other Scene of this process has had: state kept in statics for one run of the
    // game (a kind's shared instance) compares it to tell a new run from the old one.
    uint64_t runId() const { return runId_; }
    // The device's system language as one of the platform's language names ("English",
    // "ChineseTraditional", "Unknown"...); the driver sets it from the locale or --language.
    const std::string& systemLanguage() const { return context_.systemLanguage; }
    void setSystemLanguage(std::string_view name) { context_.systemLanguage = name; }
    bool quitRequested() const { return quitRequested_; }
    // The platform the game believes it runs on: the build's, unless a driver or test says otherwise.
    Platform platform() const { return context_.platform; }
    void setPlatform(Platform platform) { context_.platform = platform; }

    // --- notices -------------------------------------------------------------------------------
    // Posts a notice for the player (Notices::post), from now on.
    void postNotice(std::string text, std::string detail = {});

    // --- the frame -----------------------------------------------------------------------------
    // A frame in which the input says the program lost the focus sends "OnFocusLost" to every object
    // at its start.
    void runFrame(float dt);
    int guiPassesPerFrame = 1;
    // Called at the start of every frame, before the start step: how a driver acts on the scene it
    // runs (the app attaches its autopilot here). Empty by default.
    std::function<void(Scene&)> beforeFrame;
    // A driver that plays with the player's settings (a window, or a headless run given a settings file)
    // calls this: from then on, whenever they change, the scene takes from them the sound's mix, when
    // the touch controls show, and the language (the chosen one, else the device's, unless fixed).
    // They apply at once, and again whenever they change or this is called again.
    void followSettings(Settings& settings) {
        followed_ = &settings;
        applySettings();
    }
    // The settings followed, else the context's.
    Settings& settings() { return followed_ != nullptr ? *followed_ : context_.settings; }
    // Called with the name of a scene about to be built, once the objects it replaces are gone and before
    // any of its own is made (what the new scene will draw on is as it will find it). Empty by default.
    std::function<void(Scene&, const std::string&)> beforeBuild;
    // A paused scene stands still: its frames run only the frame steps and GUI passes of the scripts
    // whose class runs while paused (a pause menu's). The clock, physics, routines, the other scripts
    // and their sounds wait, and their GUI shows as it was in the last frame before the pause, without
    // taking clicks. A change takes effect at the start of the next frame, so paused() says what the
    // current frame is; a scene load ends the pause.
    void setPaused(bool paused) { pauseWanted_ = paused; }
    bool paused() const { return paused_; }
    Vec2 screenSize() const { return screenSize_; }
    // A new size during a scene sends "OnScreenResized" to every object at the start of the next frame,
    // so scripts that size their GUI from the screen can do it again.
    void setScreenSize(Vec2 size);

    // --- objects -------------------------------------------------------------------------------
    SceneObject& createObject(std::string_view name);
    // Objects spawned at scene start start in the same step and may spawn again; a chain deeper than
    // this (a template that spawns itself, or A spawns B spawns A) is stopped: the spawn gives an empty
    // reference and one error naming the template is logged.
    static constexpr uint32_t kMaxSpawnDepth = 16;
    Ref<SceneObject> spawn(const TemplateRef& objectTemplate, const Vec3& position, const Quat& rotation);
    Script& addScript(SceneObject& object, const ScriptClass& cls);
    template <class T> T& addScript(SceneObject& object) {
        return static_cast<T&>(addScript(object, *ScriptRegistry::find(T::kTypeName)));
    }
    void setParent(SceneObject& child, SceneObject* parent) override;
    void addRigidBody(SceneObject& object, const BodySettings& settings) override;
    // The collider belongs to the nearest body of the object or its ancestors, if any. Colliders of
    // one named group never meet each other (no trigger entry between them); "" is no group.
    void addCollider(SceneObject& object, const ColliderShape& shape, bool isTrigger,
                     std::string_view group = {}) override;
    // Gives the object a screen-space control: drawn before the scripts' GUI in the first pass, pressed
    // by a touch that begins on it ("OnPointerDown" to its scripts) and let go when that touch ends
    // ("OnPointerUp"), while the UI elements are shown.
    void setUiElement(SceneObject& object, const UiElement& element) override;
    // The object's screen-space control; nullptr when it has none.
    const UiElement* uiElement(const SceneObject& object) const { return ui_.find(object); }
    // Whether the UI elements show and take touches; Always unless the driver sets the player's choice.
    void setTouchControls(TouchControls mode) { ui_.setTouchControls(mode); }
    TouchControls touchControls() const { return ui_.touchControls(); }
    bool uiElementsShown() const { return ui_.shown(context_.input); }

    SceneObject* resolve(ObjectId id) const;
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::span<SceneObject* const> findAllWithTag(std::string_view tag) const;
    // Changes whenever the list of objects with that tag changes (0 while no object has had it): a
    // script that keeps its own copy of the list makes it again only when this changed.
    uint64_t tagRevision(std::string_view tag) const;
    // Every live object, in creation order.
    const std::vector<SceneObject*>& objects() const { return ordered_; }
    template <class T> T* findScript() const {
        for (SceneObject* o : ordered_)
            if (T* t = o->getScript<T>()) return t;
        return nullptr;
    }
    SceneObject* mainCamera() const;
    // The object a ray of unlimited length hits first (the object of the hit collider's body, or the
    // collider's own object without one); nullptr on a miss. `hit` receives the physics record.
    SceneObject* raycast(const Vec3& origin, const Vec3& direction, std::optional<RayHit>* hit = nullptr);
    void sendMessage(SceneObject& target, std::string_view message);
    // Delivers a trigger entry to `object`'s scripts (the physics step does this for every entry).
    void deliverTriggerEntry(SceneObject& object, SceneObject& other);

    // --- services ------------------------------------------------------------------------------
    EngineContext& context() { return context_; }
    Input& input() { return context_.input; }
    Audio& audio() { return *context_.audio; }
    Gui& gui() { return context_.gui; }
    PrefStore& prefs() { return context_.prefs; }
    // The game's records of its runs (personal bests and counts), kept apart from the progress.
    PrefStore& records() { return context_.records; }
    Random& random() { return context_.random; }
    Clock& clock() { return context_.clock; }
    const Clock& clock() const { return context_.clock; }
    AssetLibrary& assets() override { return context_.assets; }
    PhysicsWorld& physics() { return physics_.world(); }
    // Particles: looks only, run after the GUI passes; off, nothing is emitted.
    ParticleSystem& effects() { return effects_; }
    const ParticleSystem& effects() const { return effects_; }
    void startRoutine(Script& owner, Routine routine);

private:
    Scene(EngineContext* borrowed, std::unique_ptr<EngineContext> owned);

    struct Slot {
        std::unique_ptr<SceneObject> object;
        uint32_t generation = 0;
    };
    struct RoutineSlot {
        Script* owner;
        ObjectId ownerId;
        Routine routine;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The objects with a tag, and the revision of the scene's tag lists in which that list last changed.
    struct TagList {
        std::vector<SceneObject*> objects;
        uint64_t revision = 0;
    };
    using TagIndex = std::unordered_map<std::string, TagList, StringHash, std::equal_to<>>;

    // What objects tell their scene.
    void tagChanged(SceneObject& object, std::string_view oldTag) override;
    void collidersMoved(SceneObject& object) override;
    bool queueDestroy(SceneObject& object) override;
    // What a build asks of it.
    SceneObject& makeObject(const ObjectDesc& part, bool fromTemplate) override;
    Script& attachScript(SceneObject& object, const ScriptClass& cls) override;
    void callCreated(Script& script) override;

    // An object for a template part: one destroyed earlier that came from the same part when there
    // is one (its scripts renewed and listed again), else a new one.
    SceneObject& createFromTemplate(const ObjectDesc& part);
    SceneObject& placeInSlot(std::unique_ptr<SceneObject> object, std::string_view name);
    // Lists a script just attached (or renewed on a reused object) for the steps it takes part in.
    void listScript(Script& script);
    // The step lists that may hold the script, as bits in the order of scriptLists(): the unstarted
    // list while it has not started, and the lists of the steps its class takes part in.
    static constexpr unsigned kUnstartedList = 1;
    static constexpr unsigned kFrameStepList = 2;
    static constexpr unsigned kPhysicsStepList = 4;
    static constexpr unsigned kGuiPassList = 8;
    static unsigned listsOf(const Script& script);
    // Keeps a destroyed template object for the next spawn of its part; false when it cannot be kept.
    bool keepForReuse(std::unique_ptr<SceneObject>& object);
    // Tops up the spares of every template of this load that asks for some, and of its parts.
    void makeTemplateSpares();
    struct SpareRoom {
        size_t objects = 0;
        size_t scripts = 0;
        uint32_t bodies = 0;
        uint32_t colliders = 0;
    };
    void makeSpares(const ObjectDesc& part, size_t count, SpareRoom& room);
    // Makes room in the scene's and the physics world's lists for the objects alive now and `room` more.
    void reserveRoom(const SpareRoom& room);
    void startStep();
    void physicsSteps();
    void deliverEntries();
    void deliverContact(SceneObject& a, SceneObject& b);
    void frameSteps();
    void resumeRoutines();
    void guiPasses();
    // Starts or ends the pause asked for by setPaused.
    void applyPause();
    void runPausedFrame();
    void applySettings();
    void drawNotices();
    void endOfFrame();
    void destroyNow(SceneObject& object);
    void dropReleased();
    void clearScene();
    void buildLoaded(const FileDesc& file);
    void indexTag(SceneObject& object, std::string_view oldTag);
    // Calls fn inside the callback guard: an error ends that callback only and is logged once.
    template <class F> void guard(Script& script, const char* callback, F&& fn);
    void reportError(const Script& script, const char* callback, const char* what);

    // Set when the scene made its own context; destroyed last.
    std::unique_ptr<EngineContext> ownedContext_;
    EngineContext& context_;
    ScenePhysics physics_{SceneKey()};
    ParticleSystem effects_;
    UiLayer ui_;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<SceneObject*> ordered_;
    // The scripts by the steps they take part in, each list in the order they were attached; a step
    // visits only the scripts whose class does something in it.
    std::vector<Script*> unstarted_; // attached since the last start step
    std::vector<Script*> frameStepScripts_;
    std::vector<Script*> physicsStepScripts_;
    std::vector<Script*> guiPassScripts_;
    std::array<std::vector<Script*>*, 4> scriptLists() {
        return {&unstarted_, &frameStepScripts_, &physicsStepScripts_, &guiPassScripts_};
    }
    std::vector<SceneObject*> pendingDestroy_;
    // Destroyed in this frame's end: out of their slots, still in the lists below until dropReleased.
    std::vector<std::unique_ptr<SceneObject>> released_;
    std::vector<TagList*> releasedTags_;
    // dropReleased's: released_ in creation order and by address, and their listed scripts by address.
    std::vector<SceneObject*> releasedByCreation_;
    std::vector<const SceneObject*> releasedByAddress_;
    std::vector<const Script*> releasedScripts_;
    std::vector<RoutineSlot> routines_;
    bool holdDestroys_ = false;
    std::vector<SceneObject*> heldDestroys_;
    TagIndex tags_;
    uint64_t tagRevisions_ = 0;
    // Destroyed objects by the template part they came from, for its next spawns; emptied by every
    // scene load (the templates themselves are read afresh).
    std::unordered_map<const ObjectDesc*, std::vector<std::unique_ptr<SceneObject>>> spares_;
    SceneBuilder builder_{*this};
    std::unordered_set<std::string> reportedErrors_;
    uint64_t nextCreationIndex_ = 0;
    // The spawn depth of the callback running now; objects created now get it.
    uint32_t spawnDepth_ = 0;
    SceneLoads loads_;
    bool quitRequested_ = false;
    uint64_t runId_;
    Vec2 screenSize_{1280.0f, 720.0f};
    bool screenResized_ = false;
    bool paused_ = false;
    bool pauseWanted_ = false;
    Settings* followed_ = nullptr;
    int appliedSettings_ = -1;
    // The GUI of the last frame before the pause, shown under the paused scripts' own.
    std::vector<GuiDraw> heldDraws_;
};
