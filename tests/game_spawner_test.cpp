// The spawners: the asteroid field, the drifting field with its mini-enemy releases, and the big-enemy
// timer. A second random source with the scene's seed replays the draws, so every position, spin, size
// and facing is checked against the draw order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Assets/Scripts/bigEnemyCreator.h"
#include "Assets/Scripts/enemyCrator.h"
#include "Assets/Scripts/enemyCratorLevel2.h"
#include "FieldScene.h"
#include "engine/core/Random.h"
#include "engine/scene/ObjectDesc.h"

namespace {

constexpr uint64_t kSpawnerSeed = 77;
constexpr float kSpawnerStep = 0.02f; // one physics step a frame

// Angular speed after one step of a torque t in acceleration mode, with the default angular drag.
float spinAfterOneStep(int torque) {
    return static_cast<float>(torque) * kSpawnerStep / (1.0f + 0.05f * kSpawnerStep);
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EdgeCase {
    const char* edgeX;
    const char* edgeZ;
    int xMin, xMax, zMin, zMax; // the range of whole-number positions, upper bounds excluded
};

class SpawnerTest : public ::testing::Test {
protected:
    // A level with the burster on the holder and `spawner` (one script object) on an object "spawner".
    void load(const std::string& spawner, const std::string& edgeX = "100", const std::string& edgeZ = "100",
              const std::string& sceneName = "level1") {
        scene = makeTestScene();
        loadTestScene(*scene,
                      levelScene(R"({"type": "goldCreatorV2", "gold": "template:gold"})", edgeX, edgeZ,
                                 sceneName, R"({"name": "spawner", "scripts": [)" + spawner + "]},"));
        scene->random().setSeed(kSpawnerSeed);
    }
    template <class T> T& spawner() const { return *scene->find("spawner")->getScript<T>(); }

    std::unique_ptr<Scene> scene;
};

std::string crator(int count, int minSize, int maxSize, const std::string& edges = kEdgeFields) {
    return R"({"type": "enemyCrator", "asteroid": "template:asteroid1", "numberOfAsteroids": )" +
           std::to_string(count) + R"(, "enemyMinSize": )" + std::to_string(minSize) +
           R"(, "enemyMaxSize": )" + std::to_string(maxSize) + ", " + edges + "}";
}

// The draws run x, z, spin for every asteroid, then the size class of every asteroid; the ranges keep
// 14 units from each edge after truncation (±100 gives −86…85, ±45.7 gives −31…30).
TEST_F(SpawnerTest, AsteroidFieldFollowsTheDrawOrderInsideItsRanges) {
    const EdgeCase edges[] = {{"100", "100", -86, 86, -86, 86}, {"45.7", "100", -31, 31, -86, 86}};
    for (const EdgeCase& e : edges) {
        SCOPED_TRACE(std::string("edges x ±") + e.edgeX + ", z ±" + e.edgeZ);
        const int count = 40;
        load(crator(count, 1, 5), e.edgeX, e.edgeZ);
        runFrames(*scene, 1, 0.0f);
        runFrames(*scene, 1, kSpawnerStep);

        const std::vector<SceneObject*> rocks = objectsNamed(*scene, "asteroid1");
        ASSERT_EQ(rocks.size(), static_cast<size_t>(count));
        EXPECT_EQ(privateField(spawner<enemyCrator>(), "asteroids").size(), static_cast<size_t>(count));
        Random mirror(kSpawnerSeed);
        for (const SceneObject* rock : rocks) {
            const int x = mirror.range(e.xMin, e.xMax);
            const int z = mirror.range(e.zMin, e.zMax);
            const int spin = mirror.range(100, 200);
            ASSERT_EQ(rock->position(), Vec3(x, 0, z));
            ASSERT_NEAR(rock->body().angularVelocity().y, spinAfterOneStep(spin), 1e-4f);
        }
        for (const SceneObject* rock : rocks) {
            const float factor = static_cast<float>(mirror.range(1, 5)) * 0.5f;
            ASSERT_EQ(rock->localScale(), Vec3(2.0f * factor));
        }
    }
}

// Size class c scales the asteroid by c/2; its first child keeps its world size. A class below 1 counts
// as 1, so no asteroid collapses to nothing.
TEST_F(SpawnerTest, SizeClassScalesTheAsteroidAndKeepsItsFirstChildsWorldSize) {
    struct Case {
        int sizeClass;
        float scale;
    };
    const Case cases[] = {{1, 1.0f}, {2, 2.0f}, {4, 4.0f}, {0, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.sizeClass));
        load(crator(3, c.sizeClass, c.sizeClass + 1));
        runFrames(*scene, 1, kSpawnerStep);
        for (const SceneObject* rock : objectsNamed(*scene, "asteroid1")) {
            EXPECT_EQ(rock->localScale(), Vec3(c.scale));
            expectNear(rock->children().front()->lossyScale(), Vec3(0.8f), 1e-6f);
        }
    }
}

TEST_F(SpawnerTest, AsteroidFieldFailures) {
    // No asteroids asked for.
    load(crator(0, 1, 3));
    runFrames(*scene, 1, kSpawnerStep);
    EXPECT_TRUE(objectsNamed(*scene, "asteroid1").empty());
    EXPECT_TRUE(Log::lines().empty());

    // A missing edge ends the scene start before the first spawn.
    load(crator(5, 1, 3, R"("worldEdgeUp": "@ups", "worldEdgeDwn": "@dwn", "worldEdgeRight": "@rgt")"));
    runFrames(*scene, 1, kSpawnerStep);
    EXPECT_TRUE(objectsNamed(*scene, "asteroid1").empty());
    EXPECT_TRUE(logContains("enemyCrator.sceneStart"));

    // An asteroid without a child ends the sizing at the first asteroid, after its scale has changed.
    load(crator(3, 4, 5));
    FileDesc childless = scene->assets().objectTemplate("asteroid1");
    childless.objects.front().children.clear();
    spawner<enemyCrator>().asteroid = TemplateRef{&childless.objects.front(), "asteroid1"};
    runFrames(*scene, 1, kSpawnerStep);
    const std::vector<SceneObject*> rocks = objectsNamed(*scene, "asteroid1");
    ASSERT_EQ(rocks.size(), 3u);
    EXPECT_EQ(rocks[0]->localScale(), Vec3(4.0f));
    EXPECT_EQ(rocks[1]->localScale(), Vec3(2.0f));
    EXPECT_TRUE(logContains("has no child"));
}

class DriftFieldTest : public SpawnerTest {
protected:
    void load(int count, const std::string& edgeX = "100", const std::string& edgeZ = "100",
              const std::string& sceneName = "level1", const std::string& edges = kEdgeFields) {
        SpawnerTest::load(
            R"({"type": "enemyCratorLevel2", "numberOfAsteroids": )" + std::to_string(count) +
                R"(, "miniEnemy": "template:miniEnemy", "miniEnemy2": "template:miniEnemy2", )" + edges + "}",
            edgeX, edgeZ, sceneName);
        // A rock without scripts or drag, so the drift shows unbraked.
        rock = scene->assets().objectTemplate("asteroid1");
        rock.objects.front().scripts.clear();
        spawner<enemyCratorLevel2>().asteroid = TemplateRef{&rock.objects.front(), "asteroid1"};
    }

    FileDesc rock;
};

// Bounds lie 10 inside the truncated edges; the field keeps 4 more and draws x, z, the drift direction
// and the spin for each rock in turn.
TEST_F(DriftFieldTest, FieldFollowsTheDrawOrderInsideItsBounds) {
    const EdgeCase edges[] = {{"100", "100", -86, 86, -86, 86}, {"45.7", "100", -31, 31, -86, 86}};
    for (const EdgeCase& e : edges) {
        SCOPED_TRACE(std::string("edges x ±") + e.edgeX + ", z ±" + e.edgeZ);
        const int count = 30;
        load(count, e.edgeX, e.edgeZ);
        runFrames(*scene, 1, 0.0f);
        const enemyCratorLevel2& field = spawner<enemyCratorLevel2>();
        EXPECT_EQ(privateField(field, "xLeft"), e.xMin - 4);
        EXPECT_EQ(privateField(field, "xRight"), e.xMax + 4);
        EXPECT_EQ(privateField(field, "zDwn"), e.zMin - 4);
        EXPECT_EQ(privateField(field, "zUp"), e.zMax + 4);
        runFrames(*scene, 1, kSpawnerStep);

        const std::vector<SceneObject*> rocks = objectsNamed(*scene, "asteroid1");
        ASSERT_EQ(rocks.size(), static_cast<size_t>(count));
        Random mirror(kSpawnerSeed);
        for (const SceneObject* r : rocks) {
            const int x = mirror.range(e.xMin, e.xMax);
            const int z = mirror.range(e.zMin, e.zMax);
            const Vec3 drift = mirror.insideUnitSphere();
            const int spin = mirror.range(100, 200);
            expectNear(r->position() - kSpawnerStep * r->body().velocity(), Vec3(x, 0, z));
            expectNear(r->body().velocity(), 1000.0f * kSpawnerStep * drift);
            ASSERT_NEAR(r->body().angularVelocity().y, spinAfterOneStep(spin), 1e-4f);
            EXPECT_EQ(r->localScale(), Vec3(2.0f)) << "not scaled";
        }
    }
}

TEST_F(DriftFieldTest, MissingEdgeLaysNoField) {
    load(5, "100", "100", "level1",
         R"("worldEdgeUp": "@ups", "worldEdgeDwn": "@dwn", "worldEdgeLeft": "@lft")");
    runFrames(*scene, 1, kSpawnerStep);
    EXPECT_TRUE(objectsNamed(*scene, "asteroid1").empty());
    EXPECT_TRUE(logContains("enemyCratorLevel2.sceneStart"));
}

// Four mini enemies at 90, 180, 270 and 360 degrees, 0.8 from the drone at height 0, each at a drawn
// yaw and pushed along its own right; "level4" releases the second kind.
TEST_F(DriftFieldTest, ReleaseRingsTheDroneWithTheSceneKind) {
    struct Case {
        const char* sceneName;
        const char* released;
    };
    const Case cases[] = {{"level1", "miniEnemy"}, {"level2", "miniEnemy"}, {"level4", "miniEnemy2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneName);
        load(0, "100", "100", c.sceneName);
        runFrames(*scene, 1, kSpawnerStep);
        spawner<enemyCratorLevel2>().CrateMiniEnemy(Vec3(10, 3, -5));
        const std::vector<SceneObject*> minis = objectsNamed(*scene, c.released);
        ASSERT_EQ(minis.size(), 4u);
        EXPECT_TRUE(objectsNamed(*scene, c.released == std::string("miniEnemy") ? "miniEnemy2" : "miniEnemy")
                        .empty());
        const Vec3 offsets[] = {{0, 0, 0.8f}, {-0.8f, 0, 0}, {0, 0, -0.8f}, {0.8f, 0, 0}};
        Random mirror(kSpawnerSeed);
        std::vector<Quat> facings;
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("mini enemy " + std::to_string(i + 1));
            expectNear(minis[i]->position(), Vec3(10, 0, -5) + offsets[i], 1e-5f);
            facings.push_back(eulerToQuat(Vec3(0, static_cast<float>(mirror.range(0, 360)), 0)));
            EXPECT_EQ(minis[i]->rotation(), facings.back());
        }
        runFrames(*scene, 1, kSpawnerStep);
        for (size_t i = 0; i < 4; ++i)
            expectNear(minis[i]->body().velocity(), 400.0f * kSpawnerStep * rightOf(facings[i]));
    }
}

class BigEnemyTest : public SpawnerTest {
protected:
    void load(const std::string& edgeX = "100", const std::string& edgeZ = "100",
              const std::string& edges = kEdgeFields) {
        SpawnerTest::load(R"({"type": "bigEnemyCreator", "bigEnemy": "template:bigEnemy", )" + edges + "}",
                          edgeX, edgeZ);
    }
    size_t bigEnemies() const { return objectsNamed(*scene, "bigEnemy").size(); }
    float timer() const { return privateField(spawner<bigEnemyCreator>(), "timeToCrate").get<float>(); }
};

// In frames of 0.5 s the first comes in frame 32 (16 s), the next 30 frames (15 s) later.
TEST_F(BigEnemyTest, FirstAfter16SecondsThenEvery15) {
    load();
    runFrames(*scene, 31, 0.5f);
    EXPECT_EQ(bigEnemies(), 0u);
    runFrames(*scene, 1, 0.5f);
    EXPECT_EQ(bigEnemies(), 1u);
    EXPECT_EQ(timer(), 15.0f);
    runFrames(*scene, 29, 0.5f);
    EXPECT_EQ(bigEnemies(), 1u);
    runFrames(*scene, 1, 0.5f);
    EXPECT_EQ(bigEnemies(), 2u);
}

// A frame that takes the timer from 0.01 to −0.02 spawns one and sets exactly 15.
TEST_F(BigEnemyTest, OvershootIsDropped) {
    load();
    runFrames(*scene, 15, 1.0f);
    runFrames(*scene, 1, 0.99f);
    EXPECT_NEAR(timer(), 0.01f, 1e-5f);
    EXPECT_EQ(bigEnemies(), 0u);
    runFrames(*scene, 1, 0.03f);
    EXPECT_EQ(bigEnemies(), 1u);
    EXPECT_EQ(timer(), 15.0f);
}

// Big enemies keep 10 units from each truncated edge (±100 gives −90…89, ±45.7 gives −35…34).
TEST_F(BigEnemyTest, PositionsFollowTheDrawsInsideTheBounds) {
    const EdgeCase edges[] = {{"100", "100", -90, 90, -90, 90}, {"45.7", "100", -35, 35, -90, 90}};
    for (const EdgeCase& e : edges) {
        SCOPED_TRACE(std::string("edges x ±") + e.edgeX + ", z ±" + e.edgeZ);
        load(e.edgeX, e.edgeZ);
        runFrames(*scene, 1, 16.0f);
        for (int i = 0; i < 29; ++i)
            runFrames(*scene, 1, 15.0f);
        const std::vector<SceneObject*> enemies = objectsNamed(*scene, "bigEnemy");
        ASSERT_EQ(enemies.size(), 30u);
        Random mirror(kSpawnerSeed);
        for (const SceneObject* enemy : enemies) {
            const int x = mirror.range(e.xMin, e.xMax);
            const int z = mirror.range(e.zMin, e.zMax);
            ASSERT_EQ(enemy->position(), Vec3(x, 0, z));
            EXPECT_EQ(enemy->rotation(), Quat(1, 0, 0, 0));
        }
    }
}

// A missing edge keeps the bounds set before it and zero for the rest; the timer runs on.
TEST_F(BigEnemyTest, MissingEdgeKeepsTheBoundsSetBeforeIt) {
    load("100", "100", R"("worldEdgeUp": "@ups", "worldEdgeDwn": "@dwn", "worldEdgeLeft": "@lft")");
    runFrames(*scene, 1, 16.0f);
    const bigEnemyCreator& creator = spawner<bigEnemyCreator>();
    EXPECT_EQ(privateField(creator, "zUp"), 90);
    EXPECT_EQ(privateField(creator, "zDwn"), -90);
    EXPECT_EQ(privateField(creator, "xRight"), 0);
    EXPECT_EQ(privateField(creator, "xLeft"), 0);
    EXPECT_EQ(bigEnemies(), 1u);
}

} // namespace
