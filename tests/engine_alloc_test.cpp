// Counts heap allocations made while a steady scene runs frames: there must be none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "TestScene.h"
#include "engine/gui/Gui.h"
#include "engine/physics/PhysicsTypes.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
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

// GCC at -O1 takes the free() in the replacement deletes below for a mismatch with this new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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

// Level 1 with the pilot holding fire and weaving: beams are spawned and retired all the time, rocks and
// gold come and go. Once the field has filled up (the pilot leaves the gold), a frame allocates nothing.
TEST(EngineAllocation, ALevelWithThePilotFiringAllocatesNothingPerFrame) {
    PrefStore prefs = PrefStore::inMemory();
    prefs.setInt("selectedShip", 1);
    Log::setEcho(false);
    Scene scene(PROSPECTOR_SOURCE_DIR, std::move(prefs));
    scene.random().setSeed(7);
    scene.setScreenSize(Vec2(1920.0f, 1080.0f));
    std::string error;
    ASSERT_TRUE(scene.loadSceneNow("level1", &error)) << error;

    // Beams seen for the first time: their ids are new to the last frame's beams.
    std::array<ObjectId, 512> lastBeams{};
    size_t lastCount = 0;
    int newBeams = 0;
    const auto fly = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            scene.input().beginFrame();
            scene.input().setKey("Space", true);
            scene.input().setKey("Left", (i / 90) % 2 == 0);
            scene.input().setKey("Right", (i / 90) % 2 == 1);
            scene.runFrame(0.02f);
            const std::span<SceneObject* const> beams = scene.findAllWithTag("beam");
            for (const SceneObject* b : beams)
                newBeams += std::find(lastBeams.begin(), lastBeams.begin() + lastCount, b->id()) ==
                            lastBeams.begin() + lastCount;
            lastCount = std::min(beams.size(), lastBeams.size());
            for (size_t k = 0; k < lastCount; ++k)
                lastBeams[k] = beams[k]->id();
        }
    };
    fly(0, 2000);
    newBeams = 0;

    allocations = 0;
    counting = true;
    fly(2000, 2500);
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(newBeams, 20) << "the ship must keep firing while it is measured";
    EXPECT_TRUE(scene.findWithTag("gold") != nullptr);
}

} // namespace
