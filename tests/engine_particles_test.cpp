// Particles: what emitters emit and when, how particles change over their life, the pool, and that
// effects never touch game state.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "TestScene.h"
#include "engine/app/StateDump.h"

namespace {

constexpr float kDt = 0.1f;

// Splices raw JSON: particles is the inside of the emitter's array, without its brackets, and
// extra lands after the emitter's closing brace, so a further object has to begin with a comma.
std::unique_ptr<Scene> sceneWith(const std::string& particles, const std::string& extra = "") {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "t", "objects": [{"name": "emitter", "position": [1, 2, 3],
        "particles": [)" + particles +
                              "]}" + extra + "]}");
    return scene;
}

size_t count(const Scene& scene) {
    return scene.effects().particles().size();
}

TEST(Particles, BurstsAndRatesEmitTheCountsAskedForAndParticlesLiveTheirLifetime) {
    auto scene = sceneWith(
        R"({"burst": 5, "lifetime": [0.45, 0.45]}, {"rate": 10, "duration": 0.55, "lifetime": [10, 10]})");
    runFrames(*scene, 1, kDt);
    EXPECT_EQ(count(*scene), 6u) << "the burst and one from the rate in the first 0.1 s";
    runFrames(*scene, 4, kDt);
    EXPECT_EQ(count(*scene), 10u) << "at 0.5 s the burst (0.45 s) is gone; the rate gave 5";
    runFrames(*scene, 10, kDt);
    EXPECT_EQ(count(*scene), 6u) << "the rate stops after its 0.55 s duration";
}

TEST(Particles, SizeAndColourChangeOverLifeFromStartToEnd) {
    auto scene = sceneWith(
        R"({"burst": 1, "lifetime": [1, 1], "speed": [2, 2], "direction": [1, 0, 0], "spread": 0,
            "size": [2, 0], "color": [[1, 0, 0, 1], [0, 0, 1, 0]]})");
    runFrames(*scene, 1, kDt);
    ASSERT_EQ(count(*scene), 1u);
    // A particle still has its start size after the frame that emitted it: it begins to age in the
    // next one. The five frames that follow therefore bring it to 0.5 s, half its life, where size
    // 2 to 0 gives 1.
    EXPECT_FLOAT_EQ(scene->effects().particles()[0].currentSize(), 2.0f);
    runFrames(*scene, 5, kDt);
    const Particle& p = scene->effects().particles()[0];
    EXPECT_NEAR(p.currentSize(), 1.0f, 1e-4f);
    const Vec4 c = p.currentColor();
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.b, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.position.x, 1.0f + 2.0f * 0.5f, 1e-4f) << "it flew along +x at 2 units/s for 0.5 s";
    // Five more frames bring the age to 1.0 s, the whole lifetime, and the particle is gone.
    runFrames(*scene, 5, kDt);
    EXPECT_EQ(count(*scene), 0u);
}

TEST(Particles, SpeedAndSizeFollowTheObjectsScaleAndLocalParticlesFollowTheObject) {
    auto scene =
        sceneWith(R"({"burst": 1, "lifetime": [5, 5], "speed": [0, 0], "size": [1, 1], "space": "local",
                               "offset": [0, 0, 1]})",
                  R"(, {"name": "big", "scale": [3, 3, 3], "particles": [
                                {"burst": 1, "lifetime": [5, 5], "speed": [0, 0], "size": [1, 1]}]})");
    runFrames(*scene, 1, kDt);
    // The local particle was emitted around (1, 2, 3). With its offset of (0, 0, 1) it has to turn
    // up at (10, 0, 1) after the object moves.
    scene->find("emitter")->setPosition(Vec3(10, 0, 0));
    runFrames(*scene, 1, kDt);
    ASSERT_EQ(count(*scene), 2u);
    float sizes = 0.0f;
    bool followed = false;
    for (const Particle& p : scene->effects().particles()) {
        sizes += p.currentSize();
        followed = followed || glm::distance(p.position, Vec3(10, 0, 1)) < 1e-4f;
    }
    // Summed so that the order of particles in the pool doesn't matter: 1 from the unscaled object
    // and 1 x 3 from the one scaled by 3.
    EXPECT_FLOAT_EQ(sizes, 1.0f + 3.0f);
    EXPECT_TRUE(followed);
    scene->find("emitter")->destroy();
    runFrames(*scene, 1, kDt);
    EXPECT_EQ(count(*scene), 1u) << "a local particle goes with its object";
}

TEST(Particles, ADestroyedObjectBurstsWhereItWas) {
    // Zero speed keeps the particles where they were emitted, so the position check below sees the
    // place of the destroyed object.
    auto scene = sceneWith(R"({"onDestroy": 7, "lifetime": [1, 1], "speed": [0, 0]})");
    runFrames(*scene, 3, kDt);
    EXPECT_EQ(count(*scene), 0u);
    scene->find("emitter")->destroy();
    runFrames(*scene, 1, kDt);
    ASSERT_EQ(count(*scene), 7u);
    EXPECT_NEAR(glm::distance(scene->effects().particles()[0].position, Vec3(1, 2, 3)), 0.0f, 1e-4f);
}

// A pool of its own, driven by hand, so its size can be 4; the scene only supplies the object and
// emitter and is never run. Each call emits 30 x 0.1 = 3 particles, which live for two frames.
TEST(Particles, AFullPoolDropsNewParticlesAndReusesFreedOnes) {
    ParticleSystem pool(4);
    auto scene = sceneWith(R"({"rate": 30, "lifetime": [0.2, 0.2]})");
    SceneObject& o = *scene->find("emitter");
    ParticleEmitter& e = o.particles[0];
    for (int frame = 0; frame < 20; ++frame) {
        pool.simulate(kDt);
        pool.runEmitter(e, o, kDt);
        EXPECT_LE(pool.particles().size(), 4u);
    }
    EXPECT_EQ(pool.particles().size(), 4u) << "two frames' worth (6) would be alive; the pool holds 4";
    // Without runEmitter nothing new comes, and 0.3 s outlasts the 0.2 s lifetime, so the pool
    // empties.
    for (int frame = 0; frame < 3; ++frame)
        pool.simulate(kDt);
    EXPECT_EQ(pool.particles().size(), 0u);
    pool.runEmitter(e, o, kDt);
    EXPECT_EQ(pool.particles().size(), 3u) << "freed places are used again";
}

TEST(Particles, BadEmittersAreReaderErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"blend": "glow"})", "expected \"additive\" or \"alpha\""},
        {R"({"space": "screen"})", "expected \"world\" or \"local\""},
        {R"({"burst": -1})", "expected counts and a rate of 0 or more"},
        {R"({"lifetime": [2, 1]})", "not below min"},
        {R"({"color": [[1, 1, 1, 1]]})", "expected [start colour, end colour]"},
        {R"({"sparkle": true})", "unknown field"},
    };
    for (const auto& [emitter, message] : cases) {
        SCOPED_TRACE(emitter);
        auto scene = makeTestScene();
        std::string error;
        EXPECT_FALSE(scene->loadSceneText(
            std::string(R"({"scene": "t", "objects": [{"name": "e", "particles": [)") + emitter + "]}]}",
            "t.json", &error));
        // The text stops after [0] without a closing quote, so the message may go on to name a
        // field inside the emitter.
        EXPECT_NE(error.find("t.json: object \"e\": field \"particles[0]"), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// A level flown with the guns firing and the engine on, with effects and without: the same run.
nlohmann::json flyLevel(bool effects) {
    auto scene = makeTestScene();
    scene->prefs().setInt("selectedShip", 2);
    // Set before the level loads, so that no frame of the run differs in this setting.
    scene->effects().setEnabled(effects);
    std::string error;
    EXPECT_TRUE(scene->loadSceneNow("level2", &error)) << error;
    size_t most = 0;
    for (int frame = 0; frame < 900; ++frame) {
        scene->input().beginFrame();
        // Keys depend on the frame number alone, which gives both runs the same input: fire is
        // held for 10 of every 20 frames, thrust for 120 of every 200.
        scene->input().setKey("Space", frame % 20 < 10);
        scene->input().setKey("Up", frame % 200 < 120);
        scene->input().setKey("Left", frame % 300 > 200);
        scene->runFrame(1.0f / 60.0f);
        // The peak is kept because the particles may have died out by the last frame.
        most = std::max(most, count(*scene));
    }
    EXPECT_EQ(most > 0, effects) << "effects on emit particles; off, none";
    nlohmann::json dump = StateDump::make(*scene);
    return dump;
}

TEST(Particles, ALevelsDumpIsTheSameWithAndWithoutEffects) {
    const nlohmann::json with = flyLevel(true);
    const nlohmann::json without = flyLevel(false);
    // Two runs in which nothing happened would compare equal too; wanting at least four sounds
    // rules that out.
    EXPECT_GT(with["sounds"].size(), 3u) << "the run did something";
    EXPECT_EQ(with, without);
}

} // namespace
