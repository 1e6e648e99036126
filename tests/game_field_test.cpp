// Asteroids and drones: hits, kill sequences, speed cap, yaw lock, spin and height pin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Asteroid.h"
#include "Assets/Scripts/Asteroid2.h"
#include "Assets/Scripts/Beam.h"
#include "Assets/Scripts/Enemy1.h"
#include "FieldScene.h"

namespace {

constexpr float kFieldStep = 0.02f; // one physics step a frame

// The burster lays 6 pieces; the drone spawner lays no field of its own.
const std::string kHolder = R"({"type": "goldCreatorV2", "gold": "template:gold", "minNumberOfGolds": 6,
      "maxNumberOfGolds": 6},
    {"type": "enemyCratorLevel2", "miniEnemy": "template:miniEnemy", "miniEnemy2": "template:miniEnemy2", )" +
                            std::string(kEdgeFields) + "}";

// Hit() of whichever target script the object carries, as a beam does.
void hit(SceneObject& target) {
    if (auto* a = target.getScript<Asteroid>()) a->Hit();
    if (auto* a = target.getScript<Asteroid2>()) a->Hit();
    if (auto* d = target.getScript<Enemy1>()) d->Hit();
}

Script& targetScript(const SceneObject& target) {
    return *target.scripts().front();
}

// q and −q are the same rotation.
void expectSameRotation(const Quat& actual, const Quat& expected) {
    const Quat e = glm::dot(actual, expected) < 0.0f ? -expected : expected;
    EXPECT_NEAR(actual.x, e.x, 1e-5f);
    EXPECT_NEAR(actual.y, e.y, 1e-5f);
    EXPECT_NEAR(actual.z, e.z, 1e-5f);
    EXPECT_NEAR(actual.w, e.w, 1e-5f);
}

// The names of the objects created since `from`, runs of one name counted once.
std::vector<std::string> createdSince(const Scene& scene, size_t from) {
    std::vector<std::string> out;
    for (size_t i = from; i < scene.objects().size(); ++i) {
        const std::string& name = scene.objects()[i]->name();
        if (out.empty() || out.back() != name) out.push_back(name);
    }
    return out;
}

class TargetTest : public ::testing::Test {
protected:
    void load(const std::string& holder = kHolder) {
        scene = makeTestScene();
        loadTestScene(*scene, levelScene(holder));
    }
    Ref<SceneObject> spawnTarget(const std::string& templateName) {
        const Ref<SceneObject> target =
            scene->spawn(templateNamed(*scene, templateName), Vec3(3, 0, 4), Quat(1, 0, 0, 0));
        runFrames(*scene, 1, kFieldStep);
        return target;
    }
    // A bare body with the target script, at rest, without drag or frozen axes.
    SceneObject& bareTarget(const char* type, bool withBody = true) {
        SceneObject& o = scene->createObject("target");
        if (withBody) scene->addRigidBody(o, BodySettings{});
        scene->addScript(o, *ScriptRegistry::find(type));
        return o;
    }

    std::unique_ptr<Scene> scene;
};

// Each class takes its count of hits; the last one runs its kill sequence in its own order and leaves
// an explosion turned and scaled its own way. The target is turned and stretched unevenly first.
TEST_F(TargetTest, ExplodesOnItsLastHitInItsOwnOrder) {
    struct Case {
        const char* templateName;
        int hits;
        bool ownRotation;
        float explosionScale; // the template's 1.5, times the target's x scale where it applies
        std::vector<std::string> created;
    };
    const Case cases[] = {
        {"asteroid1", 2, false, 1.5f, {"gold", "asteroid_explosion"}},
        {"asteroid2", 4, true, 3.0f, {"asteroid_explosion", "gold"}},
        {"drone", 6, true, 3.0f, {"asteroid_explosion", "miniEnemy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        load();
        const Ref<SceneObject> target = spawnTarget(c.templateName);
        target->setLocalScale(Vec3(2, 5, 7));
        target->setEulerAngles(Vec3(0, 30, 0));
        for (int i = 1; i < c.hits; ++i)
            hit(*target);
        EXPECT_FALSE(target->isDestroyed());
        EXPECT_EQ(privateField(targetScript(*target), "asteroidHitTimes"), 1);

        const size_t before = scene->objects().size();
        hit(*target);
        EXPECT_TRUE(target->isDestroyed());
        EXPECT_EQ(createdSince(*scene, before), c.created);
        const std::vector<SceneObject*> explosions = objectsNamed(*scene, "asteroid_explosion");
        ASSERT_EQ(explosions.size(), 1u);
        const SceneObject& explosion = *explosions.front();
        EXPECT_EQ(explosion.position(), Vec3(3, 0, 4));
        expectSameRotation(explosion.rotation(), c.ownRotation ? target->rotation() : Quat(1, 0, 0, 0));
        EXPECT_EQ(explosion.localScale(), Vec3(c.explosionScale));
        ASSERT_EQ(timesPlayed(*scene, "explosion"), 1);
        EXPECT_EQ(scene->audio().records().front().position, Vec3(0, 30, -10));
        EXPECT_EQ(objectsNamed(*scene, "gold").size(), c.created.back() == "miniEnemy" ? 0u : 6u);
    }
}

// Without the holder's scripts the kill sequence ends where it needs them: the asteroid's gold burst
// comes first, so it neither explodes nor goes and tries again on each further hit; the others explode
// and go, leaving no gold or mini enemies.
TEST_F(TargetTest, MissingHolderScriptEndsTheKillAtItsStep) {
    struct Case {
        const char* templateName;
        int hits;
        int firstFailingHit; // the hit whose kill sequence reaches the missing script, and every later one
        bool explodes;
        int hitsLeft;
    };
    const Case cases[] = {
        {"asteroid1", 3, 2, false, -1}, {"asteroid2", 4, 4, true, 0}, {"drone", 6, 6, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        load("");
        const Ref<SceneObject> target = spawnTarget(c.templateName);
        for (int i = 1; i <= c.hits; ++i) {
            if (i >= c.firstFailingHit) {
                EXPECT_THROW(hit(*target), MissingReference) << "hit " << i;
            } else {
                hit(*target);
            }
        }
        EXPECT_EQ(privateField(targetScript(*target), "asteroidHitTimes"), c.hitsLeft);
        EXPECT_EQ(target->isDestroyed(), c.explodes);
        EXPECT_EQ(objectsNamed(*scene, "asteroid_explosion").size(), c.explodes ? 1u : 0u);
        EXPECT_EQ(timesPlayed(*scene, "explosion"), c.explodes ? 1 : 0);
        EXPECT_TRUE(objectsNamed(*scene, "gold").empty());
        EXPECT_TRUE(objectsNamed(*scene, "miniEnemy").empty());
    }
}

// A target spawned during a frame starts only in the next one; beams that reach it before then still
// kill it with its gold or mini enemies, and each beam that strikes goes.
TEST_F(TargetTest, ATargetStruckBeforeItsFirstFrameStillLeavesItsSpoils) {
    struct Case {
        const char* templateName;
        const char* spoils;
    };
    const Case cases[] = {
        {"asteroid1", "gold"}, {"asteroid2", "gold"}, {"drone", "miniEnemy"}, {"miniEnemy2", "gold"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        load();
        runFrames(*scene, 1, kFieldStep);
        const Ref<SceneObject> target =
            scene->spawn(templateNamed(*scene, c.templateName), Vec3(3, 0, 4), Quat(1, 0, 0, 0));
        for (int shot = 0; shot < 10 && !target->isDestroyed(); ++shot) {
            const Ref<SceneObject> beam =
                scene->spawn(templateNamed(*scene, "beam"), Vec3(3, 0, 3), Quat(1, 0, 0, 0));
            EXPECT_NO_THROW(beam->getScript<Beam>()->triggerEntered(*target));
            EXPECT_TRUE(beam->isDestroyed());
        }
        EXPECT_TRUE(target->isDestroyed());
        EXPECT_FALSE(objectsNamed(*scene, c.spoils).empty());
    }
}

// A target already on its way out (exploded, or rammed by the ship) takes no further hit: no second
// explosion and no second burst within the frame.
TEST_F(TargetTest, TargetOnItsWayOutTakesNoMoreHits) {
    load();
    const Ref<SceneObject> rock = spawnTarget("asteroid1");
    for (int i = 0; i < 4; ++i)
        hit(*rock);
    EXPECT_EQ(objectsNamed(*scene, "asteroid_explosion").size(), 1u);
    EXPECT_EQ(objectsNamed(*scene, "gold").size(), 6u);

    const Ref<SceneObject> rammed =
        scene->spawn(templateNamed(*scene, "asteroid1"), Vec3(20, 0, 0), Quat(1, 0, 0, 0));
    runFrames(*scene, 1, kFieldStep);
    rammed->destroy();
    hit(*rammed);
    hit(*rammed);
    EXPECT_EQ(objectsNamed(*scene, "asteroid_explosion").size(), 1u);
    EXPECT_EQ(privateField(targetScript(*rammed), "asteroidHitTimes"), 2);
}

// The cap compares the squared speed with 150 and brakes all three components by 0.9 per frame step.
TEST_F(TargetTest, SpeedCapBrakesOnlyAboveASquaredSpeedOf150) {
    struct Case {
        Vec3 velocity;
        bool braked;
    };
    const Case speeds[] = {
        {{5, 5, 10}, false}, {{5, 5, 10.0005f}, true}, {{0, 12.5f, 0}, true}, {{0, 0, 12.2f}, false}};
    for (const char* type : {"Asteroid", "Asteroid2", "Enemy1"}) {
        for (const Case& c : speeds) {
            SCOPED_TRACE(std::string(type) + " at (" + std::to_string(c.velocity.x) + ", " +
                         std::to_string(c.velocity.y) + ", " + std::to_string(c.velocity.z) + ")");
            load();
            SceneObject& target = bareTarget(type);
            target.body().setVelocity(c.velocity);
            runFrames(*scene, 1, kFieldStep);
            const Vec3 expected = c.braked ? 0.9f * c.velocity : c.velocity;
            const Vec3 v = target.body().velocity();
            EXPECT_NEAR(v.x, expected.x, 1e-5f);
            EXPECT_NEAR(v.y, expected.y, 1e-5f);
            EXPECT_NEAR(v.z, expected.z, 1e-5f);
        }
    }
}

// One frame step from a tilted, raised pose: the asteroids drop pitch and roll, the first one turns on by
// the y component of its quaternion (sin(yaw/2) degrees), the second one is put back to height 0; the
// drone keeps its pose.
TEST_F(TargetTest, FrameStepLocksYawSpinsAndPinsByClass) {
    struct Case {
        const char* type;
        Vec3 euler;
        Vec3 expectedEuler;
        float expectedHeight;
    };
    const Case cases[] = {
        {"Asteroid", {30, 180, 20}, {0, 181, 0}, 5},  {"Asteroid", {0, 90, 0}, {0, 90.70711f, 0}, 5},
        {"Asteroid", {0, 300, 0}, {0, 300.5f, 0}, 5}, {"Asteroid", {40, 0, 0}, {0, 0, 0}, 5},
        {"Asteroid2", {30, 180, 20}, {0, 180, 0}, 0}, {"Enemy1", {30, 180, 20}, {30, 180, 20}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from yaw " + std::to_string(c.euler.y));
        load();
        SceneObject& target = bareTarget(c.type);
        target.setPosition(Vec3(1, 5, 2));
        target.setEulerAngles(c.euler);
        runFrames(*scene, 1, kFieldStep);
        expectSameRotation(target.rotation(), eulerToQuat(c.expectedEuler));
        EXPECT_EQ(target.position(), Vec3(1, c.expectedHeight, 2));
    }
}

// Without a rigid body the frame step ends at the speed cap: the yaw lock and the height pin come
// before it and still happen, the asteroid's spin after it does not.
TEST_F(TargetTest, MissingBodyEndsTheFrameStepAtTheSpeedCap) {
    load();
    SceneObject& rock = bareTarget("Asteroid", false);
    rock.setEulerAngles(Vec3(30, 180, 20));
    SceneObject& pinned = bareTarget("Asteroid2", false);
    pinned.setPosition(Vec3(1, 5, 2));
    runFrames(*scene, 1, kFieldStep);
    expectSameRotation(rock.rotation(), eulerToQuat(Vec3(0, 180, 0)));
    EXPECT_EQ(pinned.position(), Vec3(1, 0, 2));
    EXPECT_TRUE(logContains("Asteroid.frameStep"));
    EXPECT_TRUE(logContains("Asteroid2.frameStep"));
}

} // namespace
