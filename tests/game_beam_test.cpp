// Beams: the launch velocity and what a single contact does.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Assets/Scripts/Asteroid.h"
#include "Assets/Scripts/Beam.h"
#include "TestScene.h"
#include "engine/scene/ObjectDesc.h"

namespace {

// Both positions repeat the numbers written in beamScene() and must change with them: strike
// sounds are expected at the camera, explosions at the beam.
const Vec3 kCamera(0, 5, -10);
const Vec3 kBeamAt(3, 0, 4);

// A camera, the script holder that gold bursts need, a beam at rest that gives itself no push, and
// the object `other` overlapping it.
std::string beamScene(const std::string& beamTag, const std::string& beamExtra, const std::string& other) {
    // beamExtra is pasted right behind the last field of the Beam script, so it is either empty or
    // starts with a comma. `other` goes last in the list, which lets a test find the target at the
    // back of the scene's objects. The beam is turned by 30 degrees so that an explosion left
    // unrotated would be noticed.
    return R"({"scene": "level1", "objects": [
        {"name": "camera", "position": [0, 5, -10], "camera": {"main": true}},
        {"name": "scripts", "tag": "scripts", "scripts": [{"type": "goldCreatorV2", "gold": "template:gold"}]},
        {"name": "beam", "tag": ")" +
           beamTag + R"(", "position": [3, 0, 4], "rotation": [0, 30, 0],
         "rigidbody": {"mass": 0.1}, "collider": {"box": [0.2, 0.2, 1], "trigger": true},
         "scripts": [{"type": "Beam", "beamVelocity": 0, "tinyExplosion": "template:tiny_explosion")" +
           beamExtra + R"(}]},
        )" +
           other +
           R"(
    ]})";
}

// Matches the whole name and keeps the scene's order; the result is empty when nothing matches.
std::vector<const SceneObject*> named(const Scene& scene, const std::string& name) {
    std::vector<const SceneObject*> out;
    for (const SceneObject* o : scene.objects())
        if (o->name() == name) out.push_back(o);
    return out;
}

TemplateRef shipped(Scene& scene, const std::string& name) {
    return scene.assets().templateRef(name);
}

// Looks the count up by field name, so one helper serves Asteroid, Asteroid2 and Enemy1. The found
// field is used unchecked: pass only a script that has it.
int hitsLeft(const Script& target) {
    return target.scriptClass().findField("asteroidHitTimes")->value(target).get<int>();
}

// One row of the table: what the beam and the other object are, then what must hold after a single
// step.
struct Contact {
    const char* row;
    std::string beamTag;
    std::string beamExtra; // more fields of the beam's script
    std::string other;     // the object the beam enters, as scene data
    // How many tiny_explosion objects the step leaves in the scene.
    int explosions;
    // True for exactly one strike sound, false for none.
    bool sound;
    bool beamGone;
    int hitsLeft; // of the script on the other object, -1 when it has none
};

const std::string kSound = R"(, "tinyExpSound": "sound:tiny_explosion")";

// The centre lies 0.2 from the beam's, so the two overlap from the first step. With the default
// scripts the object has its tag but nothing that can take a hit.
std::string other(const std::string& name, const std::string& tag, const std::string& scripts = "[]") {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [3, 0, 4.2],
         "rigidbody": {"mass": 1}, "collider": {"sphere": 0.5}, "scripts": )" +
           scripts + "}";
}
const std::string kAsteroid =
    R"([{"type": "Asteroid", "explSound": "sound:explosion", "asteroidExplosion": "template:asteroid_explosion"}])";
const std::string kAsteroid2 =
    R"([{"type": "Asteroid2", "explSound": "sound:explosion", "asteroidExplosion": "template:asteroid_explosion"}])";
const std::string kDrone =
    R"([{"type": "Enemy1", "explSound": "sound:explosion", "asteroidExplosion": "template:asteroid_explosion"}])";

TEST(BeamContact, EachRowOfTheDecisionTable) {
    // A target with one of the hit scripts gets two explosions, a strike sound and one hit off its
    // count, and the beam goes. With a matching tag but no such script the step ends after the
    // first explosion, so there is no sound and the beam stays. An edge name removes the beam
    // without any explosion, and when the tag matches as well both effects show: one explosion,
    // beam gone.
    const std::vector<Contact> rows = {
        {"edge dwn", "beam", kSound, other("dwn", ""), 0, false, true, -1},
        {"edge lft", "beam", kSound, other("lft", ""), 0, false, true, -1},
        {"edge rgt", "beam", kSound, other("rgt", ""), 0, false, true, -1},
        {"edge ups", "beam", kSound, other("ups", ""), 0, false, true, -1},
        {"asteroid with Asteroid", "beam", kSound, other("rock", "asteroid", kAsteroid), 2, true, true, 1},
        {"enemy beam into an asteroid", "enemy_beam", kSound, other("rock", "asteroid", kAsteroid), 2, true,
         true, 1},
        {"asteroid with Asteroid2", "beam", kSound, other("rock", "asteroid", kAsteroid2), 2, true, true, 3},
        {"drone with Enemy1", "beam", kSound, other("drone", "asteroid", kDrone), 2, true, true, 5},
        {"mini enemy tag with Asteroid", "beam", kSound, other("mini", "miniEnemy", kAsteroid), 2, true, true,
         1},
        {"big enemy without the four", "beam", kSound, other("big", "big_enemy"), 1, false, false, -1},
        {"asteroid without the four", "beam", kSound, other("rock", "asteroid"), 1, false, false, -1},
        {"mini enemy without the four", "beam", kSound, other("mini", "miniEnemy"), 1, false, false, -1},
        {"edge name and target tag both act", "beam", kSound, other("ups", "asteroid"), 1, false, true, -1},
        {"the ship", "beam", kSound, other("ship", "ship1"), 0, false, false, -1},
        {"gold", "beam", kSound, other("gold", "gold"), 0, false, false, -1},
        {"another beam", "beam", kSound, other("beam2", "beam"), 0, false, false, -1},
        {"no strike sound: the step ends before the beam goes", "beam", "",
         other("rock", "asteroid", kAsteroid), 2, false, false, 1},
    };
    for (const Contact& c : rows) {
        SCOPED_TRACE(c.row);
        // A new scene for each row keeps explosions, sounds and hit counts from adding up across
        // rows.
        auto scene = makeTestScene();
        loadTestScene(*scene, beamScene(c.beamTag, c.beamExtra, c.other));
        // Taken before the step, because explosions created during it would then be at the back.
        // The pointer stays good afterwards, since each row with a hit script leaves its target at
        // least one hit.
        SceneObject* const target = scene->objects().back();
        // Copied now, as the beam may no longer exist after the step.
        const Quat beamRotation = scene->find("beam")->rotation();
        runFrames(*scene, 1, 0.02f);

        const std::vector<const SceneObject*> explosions = named(*scene, "tiny_explosion");
        // A failed ASSERT returns from the test function, so the rows after it do not run.
        ASSERT_EQ(static_cast<int>(explosions.size()), c.explosions);
        for (const SceneObject* e : explosions) {
            EXPECT_LT(glm::length(e->position() - kBeamAt), 1e-5f);
            // A quaternion and its negative are the same rotation, hence the absolute value: 1
            // means equal.
            EXPECT_GT(std::abs(glm::dot(e->rotation(), beamRotation)), 1.0f - 1e-5f);
        }
        std::vector<SoundRecord> strikes;
        // Other sounds may be on record too, so only the strike clip is counted.
        for (const SoundRecord& r : scene->audio().records())
            if (r.clip == "tiny_explosion") strikes.push_back(r);
        // Must be an ASSERT, as strikes[0] is read next.
        ASSERT_EQ(strikes.size(), c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(strikes[0].position, kCamera);
        }
        EXPECT_EQ(scene->find("beam") == nullptr, c.beamGone);
        if (c.hitsLeft >= 0) {
            ASSERT_FALSE(target->scripts().empty());
            EXPECT_EQ(hitsLeft(*target->scripts()[0]), c.hitsLeft);
        }
    }
}

// Two contacts in one step are resolved one by one: a beam that enters two asteroids hits both.
TEST(BeamContact, ABeamEnteringTwoTargetsInOneStepHitsBoth) {
    auto scene = makeTestScene();
    // The helper pastes its last argument into the object list, so two objects joined by a comma
    // fit where one is expected.
    loadTestScene(*scene, beamScene("beam", kSound,
                                    other("rockA", "asteroid", kAsteroid) + ",\n" +
                                        other("rockB", "asteroid", kAsteroid)));
    runFrames(*scene, 1, 0.02f);
    EXPECT_EQ(hitsLeft(*scene->find("rockA")->getScript<Asteroid>()), 1);
    EXPECT_EQ(hitsLeft(*scene->find("rockB")->getScript<Asteroid>()), 1);
    // Two explosions for each asteroid hit. Losing the beam to the first contact must not cancel
    // the second.
    EXPECT_EQ(named(*scene, "tiny_explosion").size(), 4u);
    EXPECT_EQ(scene->find("beam"), nullptr);
}

// The shipped player beam, fired twice into an asteroid of the shipped template: the second one
// destroys it.
TEST(BeamContact, TwoShippedBeamsDestroyAShippedAsteroid) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "level1", "objects": [
        {"name": "camera", "position": [0, 5, -10], "camera": {"main": true}},
        {"name": "scripts", "tag": "scripts", "scripts": [{"type": "goldCreatorV2", "gold": "template:gold"}]}]})");
    scene->spawn(shipped(*scene, "asteroid1"), {0, 0, 20}, Quat(1, 0, 0, 0));
    const TemplateRef beam = shipped(*scene, "beam");
    // By the formula in the launch test below, a beam of velocity 3050 flies at 60 units a second
    // here, so 30 steps of 0.02 s cover up to 36 units, enough to reach the asteroid at 20.
    for (int shot = 0; shot < 2; ++shot) {
        // A muzzle that faces away from the asteroid sends the beam towards it.
        const Ref<SceneObject> copy = scene->spawn(beam, {0, 0, 0}, eulerToQuat({0, 180, 0}));
        copy->getScript<Beam>()->Go(Vec3(0.0f));
        runFrames(*scene, 30, 0.02f);
        // The reference turns null once its object has gone, so it can be asked even after the
        // beam's end.
        EXPECT_EQ(copy.get(), nullptr) << "beam " << shot << " is gone";
    }
    EXPECT_EQ(scene->find("asteroid1"), nullptr);
    EXPECT_FALSE(named(*scene, "asteroid_explosion").empty());
}

// A launch with step length h in seconds and yaw in degrees; shooter is the velocity handed to
// Go(), and expected is the beam's velocity after one step.
struct Launch {
    int beamVelocity;
    float h;
    float yaw;
    Vec3 shooter;
    Vec3 expected;
};

// v + (1 − beamVelocity × h) × f once both pushes have acted, then unchanged.
TEST(BeamLaunch, VelocityAfterBothPushes) {
    // Worked through for the third row: 3050 × 0.02 = 61, so the factor on f is 1 − 61 = −60. At
    // yaw 180 f is (0, 0, −1), which gives (0, 0, 60), and the shooter's (2, 0, 5) makes it (2, 0,
    // 65). In the fourth row 100 × 0.005 = 0.5 leaves +0.5 along f.
    const Launch cases[] = {
        {100, 0.02f, 0.0f, {0, 0, 0}, {0, 0, -1}},    // at rest: −f
        {100, 0.02f, 90.0f, {0, 0, 0}, {-1, 0, 0}},   // f = +x
        {3050, 0.02f, 180.0f, {2, 0, 5}, {2, 0, 65}}, // the shipped beam from a muzzle facing back
        {100, 0.005f, 0.0f, {0, 0, 0}, {0, 0, 0.5f}}, // a short step: along +f
        {100, 0.01f, 0.0f, {1, 0, 0}, {1, 0, 0}},     // the pushes cancel
    };
    for (const Launch& c : cases) {
        SCOPED_TRACE("beamVelocity " + std::to_string(c.beamVelocity) + ", h " + std::to_string(c.h) +
                     ", yaw " + std::to_string(c.yaw));
        auto scene = makeTestScene();
        // Set before the scene loads, and equal to the frame time used below, so that one frame is
        // one physics step of length h.
        scene->clock().setFixedDeltaTime(c.h);
        // Drag is 0 so that nothing slows the beam between the first check and the second.
        loadTestScene(*scene, R"({"scene": "x", "objects": [
            {"name": "beam", "rotation": [0, )" +
                                  std::to_string(c.yaw) + R"(, 0],
             "rigidbody": {"mass": 0.1, "drag": 0}, "collider": {"box": [0.2, 0.2, 1], "trigger": true},
             "scripts": [{"type": "Beam", "beamVelocity": )" +
                                  std::to_string(c.beamVelocity) + "}]}]}");
        SceneObject& beam = *scene->find("beam");
        beam.getScript<Beam>()->Go(c.shooter);
        runFrames(*scene, 1, c.h);
        const Vec3 v = beam.body().velocity();
        EXPECT_LT(glm::length(v - c.expected), 1e-4f) << v.x << ", " << v.y << ", " << v.z;
        // A push that was repeated in these five steps would show as a changed velocity.
        runFrames(*scene, 5, c.h);
        EXPECT_LT(glm::length(beam.body().velocity() - c.expected), 1e-4f) << "the pushes act once";
    }
}

} // namespace
