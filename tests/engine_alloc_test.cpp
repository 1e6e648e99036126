// Counts heap allocations made while a steady scene runs frames: there must be none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "AllocationCounter.h"
#include "TestScene.h"
#include "engine/app/ScriptAttacher.h"
#include "engine/gui/Gui.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/ScriptRegistry.h"

namespace {
using AllocationCounter::allocations;
using AllocationCounter::counting;
TEST(EngineAllocation, EmittersAndParticlesAllocateNothingOnceTheSceneRuns) {
    auto scene = makeTestScene(PROSPECTOR_FIXTURES);
    loadTestScene(*scene, R"({ "scene": "sparks", "objects": [
        { "name": "a", "particles": [ { "rate": 400, "lifetime": [0.1, 0.4], "speed": [1, 5] },
                                      { "rate": 50, "lifetime": [0.5, 0.5], "space": "local", "blend": "alpha" } ] } ] })");
    runFrames(*scene, 60, 1.0f / 60.0f);
    allocations = 0;
    counting = true;
    runFrames(*scene, 240, 1.0f / 60.0f);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(scene->effects().particles().size(), 50u) << "particles are being made and retired meanwhile";
}

} // namespace

namespace {

// Pushes its body about, looks things up by tag and draws a label: what level scripts do every frame.
class SteadyProbe : public Script {
    SCRIPT_CLASS(SteadyProbe)

public:
    static void describe(FieldTable<SteadyProbe>&) {}
    void frameStep() override {
        const float side = (object().position().x > 0.0f) ? -1.0f : 1.0f;
        object().body().addForce(Vec3(side * 30.0f, 0.0f, 0.0f), ForceMode::Acceleration);
        found += static_cast<int>(scene().findAllWithTag("rock").size());
    }
    void guiPass() override { gui().label(Rect{10, 10, 100, 20}, "42"); }
    void triggerEntered(SceneObject&) override { ++entries; }
    int found = 0;
    int entries = 0;
};
REGISTER_SCRIPT(SteadyProbe);

TEST(EngineAllocation, ASteadySceneAllocatesNothingPerFrame) {
    auto scene = makeTestScene(PROSPECTOR_FIXTURES);
    loadTestScene(*scene, R"({ "scene": "steady", "objects": [
        { "name": "a", "tag": "rock", "position": [-3, 0, 0], "rigidbody": {}, "collider": { "sphere": 1, "trigger": true },
          "scripts": [ { "type": "SteadyProbe" } ] },
        { "name": "b", "tag": "rock", "position": [3, 0, 0.5], "rigidbody": {}, "collider": { "box": [1, 1, 1] },
          "scripts": [ { "type": "SteadyProbe" } ] },
        { "name": "post", "collider": { "box": [1, 4, 1] } } ] })");
    runFrames(*scene, 120, 1.0f / 60.0f);
    const SteadyProbe* a = scene->find("a")->getScript<SteadyProbe>();
    const int entriesBefore = a->entries;

    // The counter itself sees an allocation.
    counting = true;
    ::operator delete(::operator new(16));
    counting = false;
    ASSERT_EQ(allocations.load(), 1);

    allocations = 0;
    counting = true;
    runFrames(*scene, 240, 1.0f / 60.0f);
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(a->entries, entriesBefore) << "the scene must keep entering triggers while it is measured";
    EXPECT_FALSE(scene->gui().draws().empty());
}

} // namespace

namespace {

// Spawns its template every tenth frame.
class PeriodicSpawner : public Script {
    SCRIPT_CLASS(PeriodicSpawner)

public:
    static void describe(FieldTable<PeriodicSpawner>& t) { t.field("spawns", &PeriodicSpawner::spawns); }
    void frameStep() override {
        if (++frames % 10 == 0) spawn(spawns, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    TemplateRef spawns;
    int frames = 0;
};
REGISTER_SCRIPT(PeriodicSpawner);

// Explosions that sound as they start and go after 1.5 s: once some have gone, a new one reuses what a
// gone one had, its audio source included.
TEST(EngineAllocation, SpawningObjectsWithSoundsAllocatesNothingOnceSomeHaveGone) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({ "scene": "bangs", "objects": [
        { "name": "spawner", "scripts": [ { "type": "PeriodicSpawner", "spawns": "template:big_explosion" } ] } ] })");
    runFrames(*scene, 300, 1.0f / 60.0f);
    // The play log (kept for dumps and tests) grows with every sound by design; its room from the
    // warm-up holds the sounds of the measured frames.
    scene->audio().clearRecords();

    allocations = 0;
    counting = true;
    runFrames(*scene, 240, 1.0f / 60.0f);
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(scene->audio().records().size(), 24u) << "every explosion sounds as it starts";
}

// Level 1 with the pilot holding fire and weaving: beams are spawned and retired all the time, rocks and
// gold come and go. `drawn` (when given) draws every frame.
class FiringLevel {
public:
    explicit FiringLevel(Vec2 screen) : scene_(PROSPECTOR_SOURCE_DIR, pilotPrefs()) {
        scene_.random().setSeed(7);
        scene_.setScreenSize(screen);
    }
    static PrefStore pilotPrefs() {
        PrefStore prefs = PrefStore::inMemory();
        prefs.setInt("selectedShip", 1);
        Log::setEcho(false);
        return prefs;
    }
    Scene& scene() { return scene_; }

    // Frames `from` to `to` (their number sets the pilot's weave); counts the beams seen first.
    void fly(int from, int to, OffscreenRenderer* drawn = nullptr) {
        for (int i = from; i < to; ++i) {
            scene_.input().beginFrame();
            scene_.input().setKey("Space", true);
            scene_.input().setKey("Left", (i / 90) % 2 == 0);
            scene_.input().setKey("Right", (i / 90) % 2 == 1);
            scene_.runFrame(0.02f);
            if (drawn != nullptr) drawn->drawOnly(scene_);
            const std::span<SceneObject* const> beams = scene_.findAllWithTag("beam");
            for (const SceneObject* b : beams)
                newBeams += std::find(lastBeams_.begin(), lastBeams_.begin() + lastCount_, b->id()) ==
                            lastBeams_.begin() + lastCount_;
            lastCount_ = std::min(beams.size(), lastBeams_.size());
            for (size_t k = 0; k < lastCount_; ++k)
                lastBeams_[k] = beams[k]->id();
        }
    }
    int newBeams = 0;

private:
    Scene scene_;
    std::array<ObjectId, 512> lastBeams_{};
    size_t lastCount_ = 0;
};

// Every level as `--headless --autopilot` flies it, seeds 1 to 3, to 75 s: the play leaves hundreds of
// gold pieces lying, then the level ends (its clock runs out or the ship is lost), the results screen
// reveals its rows and banks the run, and the level goes on behind it. After the level's first frame
// (and the second, in which the autopilot takes the ship) no frame allocates. The sound log is kept
// short, as a window keeps it (a headless run's log is its dump's).
TEST(EngineAllocation, EveryLevelFlownByTheAutopilotAllocatesNothingAfterItsFirstFrame) {
    constexpr int kFrames = 4500;
    constexpr int kShownAfterTheBank = 300; // the results stay up at least this long while counted
    struct Case {
        const char* level;
        size_t goldAtOnce; // at least this many pieces lie about at one time while it is measured
    };
    for (const Case& c : {Case{"level1", 20}, Case{"level2", 200}, Case{"level3", 100}, Case{"level4", 300}})
        for (const uint64_t seed : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.level) + " seed " + std::to_string(seed));
            Scene scene(PROSPECTOR_SOURCE_DIR, FiringLevel::pilotPrefs());
            scene.random().setSeed(seed);
            scene.audio().keepLatestRecords(256);
            scene.effects().setEnabled(false);
            scene.assets().decodeModels(false);
            scene.beforeFrame = [attacher =
                                     ScriptAttacher(*ScriptRegistry::find("Autopilot"), "ship", "Ship")](
                                    Scene& s) mutable { attacher.beforeFrame(s); };
            std::string error;
            ASSERT_TRUE(scene.loadSceneNow(c.level, &error)) << error;
            runFrames(scene, 2, 1.0f / 60.0f);
            const std::string runs = std::string(c.level) + ".runs";

            size_t gold = 0;
            int bankedAt = 0;
            allocations = 0;
            counting = true;
            for (int frame = 2; frame < kFrames; ++frame) {
                scene.input().beginFrame();
                scene.runFrame(1.0f / 60.0f);
                gold = std::max(gold, scene.findAllWithTag("gold").size());
                if (bankedAt == 0 && scene.records().getInt(runs) > 0) bankedAt = frame;
            }
            counting = false;

            EXPECT_EQ(allocations.load(), 0);
            EXPECT_GE(gold, c.goldAtOnce) << "the autopilot leaves gold lying while it is measured";
            EXPECT_GT(bankedAt, 0) << "the level must end and bank its run while it is measured";
            EXPECT_LT(bankedAt, kFrames - kShownAfterTheBank);
            EXPECT_EQ(scene.sceneName(), c.level) << "the results screen stays up (nothing loads)";
        }
}

// The same level drawn each frame, as a window without multisampling draws it (the backdrop from its
// picture): models, particles, world labels and the HUD. The HUD's numbers and clock change while it is
// measured, so labels are laid out again too.
TEST(EngineAllocation, DrawingALevelAllocatesNothingPerFrame) {
    FiringLevel level(Vec2(320.0f, 180.0f));
    std::string error;
    ASSERT_TRUE(level.scene().loadSceneNow("level1", &error)) << error;
    std::unique_ptr<OffscreenRenderer> renderer;
    try {
        renderer = std::make_unique<OffscreenRenderer>(level.scene().assets(), 320, 180,
                                                       RenderTarget::Samples::Single);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no offscreen GL context: " << e.what();
    }
    level.fly(0, 1900);
    level.fly(1900, 2000, renderer.get());
    level.newBeams = 0;

    allocations = 0;
    counting = true;
    level.fly(2000, 2300, renderer.get());
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(level.newBeams, 10) << "the ship must keep firing while it is measured";
    EXPECT_FALSE(level.scene().gui().draws().empty());
}

// Level 4 drawn each frame as a window draws it, flown by the autopilot past the first big enemy (15 s
// in): a model a level first spawns in its middle is on the GPU by then, so that frame reads no file.
TEST(EngineAllocation, DrawingALevelAllocatesNothingWhenItFirstSpawnsAModel) {
    Scene scene(PROSPECTOR_SOURCE_DIR, FiringLevel::pilotPrefs());
    scene.random().setSeed(1);
    scene.setScreenSize(Vec2(320.0f, 180.0f));
    scene.audio().keepLatestRecords(256);
    scene.beforeFrame = [attacher = ScriptAttacher(*ScriptRegistry::find("Autopilot"), "ship", "Ship")](
                            Scene& s) mutable { attacher.beforeFrame(s); };
    std::string error;
    ASSERT_TRUE(scene.loadSceneNow("level4", &error)) << error;
    std::unique_ptr<OffscreenRenderer> renderer;
    try {
        renderer =
            std::make_unique<OffscreenRenderer>(scene.assets(), 320, 180, RenderTarget::Samples::Single);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no offscreen GL context: " << e.what();
    }
    const auto fly = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            scene.input().beginFrame();
            scene.runFrame(1.0f / 60.0f);
            renderer->drawOnly(scene);
        }
    };
    fly(60); // the level's first frames: what it shows, then its other models one a frame
    ASSERT_TRUE(scene.findAllWithTag("big_enemy").empty());

    allocations = 0;
    counting = true;
    fly(1000);
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_FALSE(scene.findAllWithTag("big_enemy").empty()) << "the first big enemy came while it was drawn";
}

} // namespace
