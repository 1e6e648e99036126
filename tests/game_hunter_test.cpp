// Hunters: the mini enemy's hit, kill, speed band and chase; the big enemy's firing, chase and damage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Assets/Scripts/Beam.h"
#include "Assets/Scripts/BigEnemy.h"
#include "Assets/Scripts/MiniEnemy.h"
#include "Assets/Scripts/Ship.h"
#include "Assets/Scripts/guiController.h"
#include "FieldScene.h"
#include "HudFixture.h"

namespace {

constexpr float kHunterStep = 0.02f; // one physics step a frame
const Vec3 kHunterCamera(0, 30, -10);

const std::string kBurster =
    R"({"type": "goldCreatorV2", "gold": "template:gold", "minNumberOfGolds": 6, "maxNumberOfGolds": 6})";

// An object tagged as the selected ship (number 1), without body or collider.
std::string shipMarker(const Vec3& at) {
    return R"({"name": "ship", "tag": "ship1", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) + "]},";
}

std::unique_ptr<Scene> levelWith(const std::string& holder, const std::string& sceneName = "level1",
                                 const std::string& moreObjects = "") {
    auto scene = makeTestScene();
    scene->prefs().setInt("selectedShip", 1);
    loadTestScene(*scene, levelScene(holder, "100", "100", sceneName, moreObjects));
    return scene;
}

// The strike and kill effects in creation order, runs of one name counted once.
std::vector<std::string> effectsInOrder(const Scene& scene) {
    std::vector<std::string> out;
    for (const SceneObject* o : scene.objects()) {
        const std::string& name = o->name();
        if (name != "tiny_explosion" && name != "asteroid_explosion" && name != "gold") continue;
        if (out.empty() || out.back() != name) out.push_back(name);
    }
    return out;
}

// The shipped player beam fired from the origin, facing away from +z, so it flies along +z.
Ref<SceneObject> fireShippedBeam(Scene& scene) {
    const Ref<SceneObject> beam =
        scene.spawn(templateNamed(scene, "beam"), Vec3(0.0f), eulerToQuat({0, 180, 0}));
    beam->getScript<Beam>()->Go(Vec3(0.0f));
    return beam;
}

// ---- Mini enemy -------------------------------------------------------------------------------------

// End to end: the shipped beam reaches the shipped mini enemy's own Hit(), and one hit kills it in the
// kill order — explosion scaled by its x scale and turned its way, the sound at the camera, then the gold.
TEST(MiniEnemyKill, OneShippedBeamKillsItInTheKillOrder) {
    auto scene = levelWith(kBurster);
    const Ref<SceneObject> mini =
        scene->spawn(templateNamed(*scene, "miniEnemy"), Vec3(0, 0, 15), eulerToQuat({0, 30, 0}));
    runFrames(*scene, 1, kHunterStep);
    mini->setLocalScale(Vec3(2, 5, 7));
    mini->body().setVelocity(Vec3(0.0f));
    EXPECT_EQ(privateField(*mini->getScript<MiniEnemy>(), "asteroidHitTimes"), 1);

    const Ref<SceneObject> beam = fireShippedBeam(*scene);
    for (int frame = 0; frame < 30 && mini.get() != nullptr; ++frame)
        runFrames(*scene, 1, kHunterStep);
    ASSERT_EQ(mini.get(), nullptr) << "the mini enemy is gone after the first hit";
    EXPECT_EQ(beam.get(), nullptr);
    EXPECT_EQ(effectsInOrder(*scene),
              (std::vector<std::string>{"tiny_explosion", "asteroid_explosion", "gold", "tiny_explosion"}));
    const std::vector<SceneObject*> explosions = objectsNamed(*scene, "asteroid_explosion");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0]->localScale(), Vec3(1.5f * 2.0f)) << "template scale times the x scale";
    EXPECT_GT(std::abs(glm::dot(explosions[0]->rotation(), eulerToQuat({0, 30, 0}))), 1.0f - 1e-5f);
    EXPECT_EQ(objectsNamed(*scene, "gold").size(), 6u);
    ASSERT_EQ(timesPlayed(*scene, "explosion"), 1);
    for (const SoundRecord& r : scene->audio().records()) {
        if (r.clip == "explosion") {
            EXPECT_EQ(r.position, kHunterCamera);
        }
    }
}

// Without a burster the kill ends at the gold: the mini enemy still goes with its explosion and sound.
TEST(MiniEnemyKill, MissingBursterCostsOnlyTheGold) {
    for (const std::string& holder : {std::string(""), hudScript()}) {
        SCOPED_TRACE(holder.empty() ? "holder without scripts" : "holder without a burster");
        auto scene = levelWith(holder);
        const Ref<SceneObject> mini =
            scene->spawn(templateNamed(*scene, "miniEnemy2"), Vec3(3, 0, 4), Quat(1, 0, 0, 0));
        runFrames(*scene, 1, kHunterStep);
        EXPECT_THROW(mini->getScript<MiniEnemy>()->Hit(), MissingReference);
        EXPECT_TRUE(mini->isDestroyed());
        EXPECT_EQ(objectsNamed(*scene, "asteroid_explosion").size(), 1u);
        EXPECT_EQ(timesPlayed(*scene, "explosion"), 1);
        EXPECT_TRUE(objectsNamed(*scene, "gold").empty());
    }
}

// A velocity on the playfield plane whose squared length, as the float sum of squares, is `target`.
Vec3 velocityWithSquaredSpeed(float target) {
    for (float x = 0.0f; x * x < target; x += 1.0f) {
        float z = std::sqrt(target - x * x);
        for (int i = 0; i < 4; ++i, z = std::nextafter(z, 0.0f))
            if (glm::dot(Vec3(x, 0, z), Vec3(x, 0, z)) == target) return {x, 0, z};
    }
    return Vec3(0.0f);
}

// Floor ×1.1 strictly below a squared speed of 20, cap ×0.94 strictly above 1500, one each per step.
TEST(MiniEnemySpeed, FloorAndCapActOnlyStrictlyOutsideTheBand) {
    const Vec3 at1500 = velocityWithSquaredSpeed(1500.0f);
    ASSERT_EQ(glm::dot(at1500, at1500), 1500.0f);
    struct Case {
        const char* name;
        Vec3 velocity;
        float factor;
    };
    const Case cases[] = {
        {"exactly 20", {4, 0, 2}, 1.0f},
        {"just below 20", {4, 0, 1.99f}, 1.1f},
        {"at rest stays at rest", {0, 0, 0}, 1.0f},
        {"exactly 1500", at1500, 1.0f},
        {"just above 1500", 1.0001f * at1500, 0.94f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = levelWith(kBurster);
        SceneObject& mini = scene->createObject("mini");
        scene->addRigidBody(mini, BodySettings{});
        scene->addScript<MiniEnemy>(mini);
        runFrames(*scene, 1, kHunterStep);
        mini.body().setVelocity(c.velocity);
        runFrames(*scene, 1, kHunterStep);
        EXPECT_EQ(mini.body().velocity(), c.factor * c.velocity);
    }
}

// Only in "level4" does it push along its old facing and then turn to the ship; elsewhere it drifts.
TEST(MiniEnemyChase, TurnsTowardTheShipOnlyInTheLastLevel) {
    for (const char* level : {"level1", "level2", "level3", "level4"}) {
        SCOPED_TRACE(level);
        const bool chases = std::string(level) == "level4";
        auto scene = levelWith(kBurster, level, shipMarker({10, 0, 0}));
        SceneObject& mini = scene->createObject("mini");
        scene->addRigidBody(mini, BodySettings{});
        scene->addScript<MiniEnemy>(mini);
        runFrames(*scene, 1, kHunterStep);
        mini.body().setVelocity({0, 0, 5});
        runFrames(*scene, 1, kHunterStep);
        const Vec3 towardShip = glm::normalize(Vec3(10, 0, 0) - mini.position());
        EXPECT_LT(glm::length(mini.forward() - (chases ? towardShip : Vec3(0, 0, 1))), 1e-5f);
        // The push of the first chase step followed the facing it had before the turn.
        EXPECT_LT(glm::length(mini.body().velocity() - Vec3(0, 0, chases ? 5.2f : 5.0f)), 1e-5f);
        EXPECT_EQ(privateField(*mini.getScript<MiniEnemy>(), "target").is_null(), !chases);
    }
}

// The shipped ship loses a life on a mini enemy, which goes without explosion or gold; a big enemy
// costs it nothing and stays.
TEST(HunterContact, TheShipTouchingAMiniEnemyLosesALifeButNotOnABigEnemy) {
    struct Case {
        const char* templateName;
        int lifeLeft;
        bool hunterGone;
    };
    for (const Case c : {Case{"miniEnemy", 2, true}, Case{"bigEnemy", 3, false}}) {
        SCOPED_TRACE(c.templateName);
        auto scene = levelWith(kBurster + "," + hudScript(), "level1",
                               R"({"name": "far", "tag": "asteroid", "position": [900, 0, 900]},)");
        const Ref<SceneObject> ship =
            scene->spawn(templateNamed(*scene, "ship1"), Vec3(0.0f), Quat(1, 0, 0, 0));
        runFrames(*scene, 1, kHunterStep);
        ship->getScript<Ship>()->isOnCration = false;
        const Ref<SceneObject> hunter =
            scene->spawn(templateNamed(*scene, c.templateName), Vec3(0, 0, 0.5f), Quat(1, 0, 0, 0));
        runFrames(*scene, 3, kHunterStep);
        EXPECT_EQ(scene->findWithTag("scripts")->getScript<guiController>()->lifeLeft, c.lifeLeft);
        EXPECT_EQ(hunter.get() == nullptr, c.hunterGone);
        EXPECT_TRUE(objectsNamed(*scene, "asteroid_explosion").empty());
        EXPECT_TRUE(objectsNamed(*scene, "gold").empty());
    }
}

// ---- Big enemy --------------------------------------------------------------------------------------

// A big enemy with its muzzle facing backwards, as the shipped one has, firing the shipped enemy beam.
// Drag 1 keeps its chase speed near 10, below the cap.
std::string bigEnemyObject(const std::string& body) {
    return R"({"name": "big", "tag": "big_enemy", "rigidbody": )" + body + R"(,
        "scripts": [{"type": "BigEnemy", "beamPrefab": "template:enemy_beam", "beamPos": "@big/muzzle",
                     "bigExplosion": "template:big_explosion", "tinyExpSound": "sound:tiny_explosion"}],
        "children": [{"name": "muzzle", "position": [0, 0, 5], "rotation": [0, 180, 0]}]},)";
}
const std::string kChasingBody = R"({"mass": 10, "drag": 1, "freezePosition": [false, true, false]})";
const std::string kStillBody = R"({"mass": 10, "kinematic": true})";

float bigField(const Scene& scene, const char* name) {
    return privateField(*scene.find("big")->getScript<BigEnemy>(), name).get<float>();
}

// Shots leave in the second frame step that finds the ship in range, never at a distance of 80.
TEST(BigEnemyFire, FiresOnlyBelowEightyAndFromTheSecondInRangeStep) {
    struct Case {
        float shipX;
        bool inRange;
    };
    for (const Case c : {Case{80.0f, false}, Case{79.9f, true}, Case{120.0f, false}}) {
        SCOPED_TRACE("ship at " + std::to_string(c.shipX));
        auto scene = levelWith(kBurster, "level1", shipMarker({c.shipX, 0, 0}) + bigEnemyObject(kStillBody));
        runFrames(*scene, 1, 0.125f);
        EXPECT_NEAR(bigField(*scene, "distance"), c.shipX, 1e-4f) << "measured at the end of the step";
        EXPECT_EQ(bigField(*scene, "coolerTime"), 0.0f) << "the first step never fires";
        runFrames(*scene, 1, 0.125f);
        EXPECT_EQ(bigField(*scene, "coolerTime"), c.inRange ? -0.125f : 0.0f);
        EXPECT_TRUE(objectsNamed(*scene, "enemy_beam").empty());
        runFrames(*scene, 1, 0.125f);
        EXPECT_EQ(objectsNamed(*scene, "enemy_beam").size(), c.inRange ? 1u : 0u);
        EXPECT_EQ(bigField(*scene, "coolerTime"), c.inRange ? 1.875f : 0.0f);
    }
}

// Held in range while it chases, a shot comes every 17 steps of 0.125 s (2.125 s: the countdown has to
// fall below 0), each beam leaving with the big enemy's velocity of that moment plus its own push.
TEST(BigEnemyFire, ShotsEveryTwoSecondsCarryTheCurrentVelocity) {
    auto scene = levelWith(kBurster, "level1", shipMarker({0, 0, 40}) + bigEnemyObject(kChasingBody));
    SceneObject& big = *scene->find("big");
    std::vector<int> shotFrames;
    Vec3 shooter(0.0f); // the big enemy's velocity in the frame step before
    for (int frame = 1; frame <= 56; ++frame) {
        runFrames(*scene, 1, 0.125f);
        // A shot sounds at its scene start, in the frame after it was fired; both its pushes have
        // acted by the end of that frame's physics: v + (1 − 1550 × 0.02) × f.
        if (timesPlayed(*scene, "enemy_shot") > static_cast<int>(shotFrames.size())) {
            shotFrames.push_back(frame - 1);
            const SceneObject& shot = *objectsNamed(*scene, "enemy_beam").back();
            EXPECT_LT(glm::length(shot.forward() + big.forward()), 1e-5f) << "the muzzle faces backwards";
            EXPECT_LT(glm::length(shot.body().velocity() - (shooter - 30.0f * shot.forward())), 1e-3f)
                << "shot in frame " << shotFrames.back();
            EXPECT_GT(glm::length(shooter), 0.1f) << "it is chasing";
        }
        shooter = big.body().velocity();
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{3, 20, 37, 54}));
}

// Without a ship the chase ends at once: the last distance stands, and so does the firing it allows.
TEST(BigEnemyFire, WithoutAShipItKeepsItsLastDistance) {
    for (const bool wasInRange : {true, false}) {
        SCOPED_TRACE(wasInRange ? "last seen in range" : "last seen out of range");
        auto scene = levelWith(kBurster, "level1",
                               shipMarker({wasInRange ? 30.0f : 90.0f, 0, 0}) + bigEnemyObject(kStillBody));
        runFrames(*scene, 2, 0.125f);
        scene->find("ship")->destroy();
        runFrames(*scene, 40, 0.125f);
        EXPECT_NEAR(bigField(*scene, "distance"), wasInRange ? 30.0f : 90.0f, 1e-4f);
        EXPECT_EQ(timesPlayed(*scene, "enemy_shot"), wasInRange ? 3 : 0);
    }
}

// 59 player's beams each go with the strike sound; the 60th leaves the big explosion and takes the big
// enemy. Its own shots, and contacts after its death within the same step, change nothing.
TEST(BigEnemyDamage, SixtyBeamHitsEachTakingTheBeam) {
    auto scene = levelWith(kBurster, "level1", bigEnemyObject(kStillBody));
    runFrames(*scene, 1, kHunterStep);
    SceneObject& big = *scene->find("big");
    big.setPosition({5, 0, 7});
    big.setEulerAngles({0, 40, 0});
    const auto contact = [&](const char* tag) {
        SceneObject& beam = scene->createObject(tag);
        beam.setTag(tag);
        scene->deliverTriggerEntry(big, beam);
        return beam.ref();
    };
    const Ref<SceneObject> own = contact("enemy_beam");
    runFrames(*scene, 1, kHunterStep);
    EXPECT_NE(own.get(), nullptr);
    for (int hit = 1; hit <= 59; ++hit) {
        const Ref<SceneObject> beam = contact("beam");
        runFrames(*scene, 1, kHunterStep);
        ASSERT_EQ(beam.get(), nullptr) << "hit " << hit;
    }
    EXPECT_EQ(privateField(*big.getScript<BigEnemy>(), "timeToDie"), 1);
    EXPECT_EQ(timesPlayed(*scene, "tiny_explosion"), 59);
    EXPECT_TRUE(objectsNamed(*scene, "big_explosion").empty());

    const Ref<SceneObject> bigRef = big.ref();
    contact("beam");
    const Ref<SceneObject> late = contact("beam");
    const std::vector<SceneObject*> explosions = objectsNamed(*scene, "big_explosion");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0]->position(), Vec3(5, 0, 7));
    EXPECT_GT(std::abs(glm::dot(explosions[0]->rotation(), big.rotation())), 1.0f - 1e-5f);
    EXPECT_EQ(explosions[0]->localScale(), Vec3(9.0f)) << "the template's own scale";
    runFrames(*scene, 1, kHunterStep);
    EXPECT_EQ(bigRef.get(), nullptr);
    EXPECT_NE(late.get(), nullptr) << "a beam arriving after the last hit is not taken";
    EXPECT_EQ(timesPlayed(*scene, "tiny_explosion"), 60);
    EXPECT_TRUE(objectsNamed(*scene, "gold").empty());
}

} // namespace
