// The ship: volleys, turning, thrust, the creation period and contacts; the level initialiser; the
// shipped ship templates.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Assets/Scripts/Ship.h"
#include "Assets/Scripts/guiController.h"
#include "HudFixture.h"
#include "TestScene.h"

namespace {

// The level HUD as the levels set it up, and a distant target so the level runs on.
const std::string kHud = R"(
        {"name": "scripts", "tag": "scripts", "scripts": [)" +
                         hudScript() + R"(]},
        {"name": "far", "tag": "asteroid", "position": [900, 0, 900]})";

// A camera, a ship with round numbers (no drag, no angular drag) and two muzzles (the second one raised
// and pitched, so "lowered" shows as world y), and the HUD.
std::string shipScene(const std::string& shipExtra) {
    return R"({"scene": "level1", "objects": [
        {"name": "camera", "position": [0, 5, -10], "camera": {"main": true}},
        {"name": "ship", "tag": "ship1",
         "rigidbody": {"mass": 1, "angularDrag": 0, "maxAngularVelocity": 100,
                       "freezePosition": [false, true, false], "freezeRotation": [true, false, true]},
         "collider": {"sphere": 1, "trigger": true},
         "audio": [{"clip": "thrust"}],
         "scripts": [{"type": "Ship", "keyTurnLeft": "Left", "keyTurnRight": "Right", "keyThrust": "Up",
                      "keyReverseThrust": "Down", "keyFire": "Space",
                      "thrustTurnPower": 100, "thrustPower": 10, "drag": 0,
                      "boostersPrefab": "template:boosters", "boostersPos": "@ship/boosters",
                      "beamPrefab": "template:beam", "beamPos": "@ship/muzzle", "beamPos2": "@ship/muzzle2",
                      "shipExplosion": "template:ship_explosion", "shotSound": "sound:shot")" +
           shipExtra + R"(}],
         "children": [{"name": "boosters", "position": [0, 0, -1], "rotation": [0, 180, 0]},
                      {"name": "muzzle", "position": [-0.5, 0, 1], "rotation": [0, 180, 0]},
                      {"name": "muzzle2", "position": [0.5, 0.3, 1], "rotation": [20, 180, 0]}]},
        )" +
           kHud + R"(
    ]})";
}

class ShipTest : public ::testing::Test {
protected:
    void load(const std::string& shipExtra = R"(, "gunPower": 1)") {
        scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 1);
        loadTestScene(*scene, shipScene(shipExtra));
        shipObject = scene->find("ship");
        ship = shipObject->getScript<Ship>();
        hud = scene->findWithTag("scripts")->getScript<guiController>();
    }
    void hold(const char* key, bool down = true) { scene->input().setKey(key, down); }

    // An object with `tag` whose trigger overlaps the ship from the next physics step on.
    Ref<SceneObject> touch(const std::string& tag) {
        SceneObject& o = scene->createObject(tag + "-toucher");
        o.setTag(tag);
        o.setPosition(shipObject->position());
        scene->addCollider(o, ColliderShape{}, true);
        return o.ref();
    }
    // Lets the first creation period run out (frame delta 0.5: 4, 3.5, … 0, then below 0).
    void endCreationPeriod() {
        runFrames(*scene, 9, 0.5f);
        ASSERT_FALSE(ship->isOnCration);
    }

    float privateFloat(const char* name) const {
        return ship->scriptClass().findField(name)->value(*ship).get<float>();
    }
    std::vector<const SceneObject*> tagged(const std::string& tag) const {
        std::vector<const SceneObject*> out;
        for (const SceneObject* o : scene->objects())
            if (o->compareTag(tag)) out.push_back(o);
        return out;
    }
    std::vector<const SceneObject*> named(const std::string& name) const {
        std::vector<const SceneObject*> out;
        for (const SceneObject* o : scene->objects())
            if (o->name() == name) out.push_back(o);
        return out;
    }
    int plays(const std::string& clip) const {
        int n = 0;
        for (const SoundRecord& r : scene->audio().records())
            n += r.clip == clip ? 1 : 0;
        return n;
    }

    std::unique_ptr<Scene> scene;
    SceneObject* shipObject = nullptr;
    Ship* ship = nullptr;
    guiController* hud = nullptr;
};

// coolerTime goes 0.2, 0.1375, 0.075, 0.0125, −0.05: the first volley in the fourth frame step, and
// every fourth one after it.
TEST_F(ShipTest, FireHeldFromLevelStartFiresInEveryFourthFrameStep) {
    load();
    hold("Space");
    std::vector<int> volleyFrames;
    for (int frame = 1; frame <= 13; ++frame) {
        const size_t before = tagged("beam").size();
        runFrames(*scene, 1, 0.0625f);
        if (tagged("beam").size() > before) volleyFrames.push_back(frame);
    }
    EXPECT_EQ(volleyFrames, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(tagged("beam").size(), 3u);
    EXPECT_EQ(plays("shot"), 3);
}

TEST_F(ShipTest, TwoFireCallsInOneFrameMakeOneVolleyAndOneShotSound) {
    load();
    runFrames(*scene, 4, 0.0625f);
    ASSERT_LT(privateFloat("coolerTime"), 0.0f);
    ship->Fire();  // the on-screen button
    hold("Space"); // and the key, in the same frame
    runFrames(*scene, 1, 0.0625f);
    EXPECT_EQ(tagged("beam").size(), 1u);
    EXPECT_EQ(plays("shot"), 1);
}

struct Pattern {
    int gunPower;
    std::vector<Vec3> positions; // in spawn order
    std::vector<int> muzzles;    // 1 or 2: whose rotation each beam takes
};

TEST_F(ShipTest, EachGunPowerSpawnsItsPatternAtTheMuzzles) {
    const Vec3 m1(-0.5f, 0, 1), m2(0.5f, 0.3f, 1);
    const Vec3 down(0, 0.2f, 0);
    const std::vector<Pattern> patterns = {
        {1, {m1}, {1}},
        {2, {m1, m2}, {1, 2}},
        {3, {m1, m2, m2 - down}, {1, 2, 2}},
        {4, {m1, m2, m1 - down, m2 - down}, {1, 2, 1, 2}},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE("gunPower " + std::to_string(p.gunPower));
        load(R"(, "gunPower": )" + std::to_string(p.gunPower));
        const Quat r1 = scene->find("ship")->findChild("muzzle")->rotation();
        const Quat r2 = scene->find("ship")->findChild("muzzle2")->rotation();
        runFrames(*scene, 4, 0.0625f);
        ship->Fire(); // between frames, so the beams are still where they were spawned
        const std::vector<const SceneObject*> beams = tagged("beam");
        ASSERT_EQ(beams.size(), p.positions.size());
        for (size_t i = 0; i < beams.size(); ++i) {
            SCOPED_TRACE("beam " + std::to_string(i));
            EXPECT_LT(glm::length(beams[i]->position() - p.positions[i]), 1e-5f);
            const Quat expected = p.muzzles[i] == 1 ? r1 : r2;
            EXPECT_GT(std::abs(glm::dot(beams[i]->rotation(), expected)), 1.0f - 1e-5f);
        }
        EXPECT_EQ(plays("shot"), 1);
        EXPECT_NEAR(privateFloat("coolerTime"), 0.2f, 1e-6f);
    }
}

// A gun power without a pattern fires nothing and makes no shot sound; the data error is logged once.
TEST_F(ShipTest, GunPowerWithoutAPatternFiresNothingSilently) {
    for (int gunPower : {0, 5}) {
        SCOPED_TRACE("gunPower " + std::to_string(gunPower));
        load(R"(, "gunPower": )" + std::to_string(gunPower));
        hold("Space");
        runFrames(*scene, 10, 0.0625f);
        ship->Fire();
        EXPECT_TRUE(tagged("beam").empty());
        EXPECT_EQ(plays("shot"), 0);
        EXPECT_LT(privateFloat("coolerTime"), 0.0f);
        int warnings = 0;
        for (const LogLine& l : Log::lines())
            warnings +=
                l.level == LogLevel::Warning && l.text.find("gunPower " + std::to_string(gunPower) +
                                                            " is not a beam pattern") != std::string::npos
                    ? 1
                    : 0;
        EXPECT_EQ(warnings, 1);
    }
}

// Frame delta 0.02 (one physics step a frame), thrustTurnPower 100: a key adds 100 × 0.1 × 0.02 = 0.2 rad/s
// per frame step, acting at the next physics step.
TEST_F(ShipTest, TurnKeysLeftWinsAndYawGrowsToTheRight) {
    struct Case {
        std::vector<const char*> keys;
        float angularVelocity; // after three frames
        bool noseRight;
    };
    const Case cases[] = {
        {{"Left"}, -0.4f, false}, {{"Right"}, 0.4f, true}, {{"Left", "Right"}, -0.4f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys[0]) + (c.keys.size() > 1 ? "+Right" : ""));
        load();
        for (const char* key : c.keys)
            hold(key);
        runFrames(*scene, 3, 0.02f);
        EXPECT_NEAR(shipObject->body().angularVelocity().y, c.angularVelocity, 1e-5f);
        EXPECT_EQ(shipObject->forward().x > 0.0f, c.noseRight);
        EXPECT_GT(shipObject->forward().z, 0.99f);
    }
}

// Tilt torque arrives every frame; with no turn key the frame step clears the spin each time, so the
// ship turns by one physics step's worth per frame and never coasts.
TEST_F(ShipTest, WithoutTurnKeysTheSpinIsClearedEveryFrameStep) {
    load();
    float lastYaw = 0.0f;
    for (int frame = 0; frame < 4; ++frame) {
        ship->TurnRight(0.5f); // tilt reading 0.5: 100 × 0.5 × 0.02 = 1 rad/s for one step of 0.02 s
        runFrames(*scene, 1, 0.02f);
        EXPECT_EQ(shipObject->body().angularVelocity(), Vec3(0.0f));
        const float yaw = shipObject->eulerAngles().y;
        EXPECT_NEAR(yaw - lastYaw, glm::degrees(0.02f), 1e-3f) << "frame " << frame;
        lastYaw = yaw;
    }
    ship->TurnLeft(0.5f);
    runFrames(*scene, 1, 0.02f);
    EXPECT_NEAR(shipObject->eulerAngles().y, lastYaw - glm::degrees(0.02f), 1e-3f);
}

// The ship faces +x; thrustPower 10 adds 10 × 0.02 = 0.2 units/s per frame step along the nose. The
// flames here are explosions, which live long enough to be counted.
TEST_F(ShipTest, ThrustAlongTheNoseWithBoostersAndTheThrustSound) {
    load(R"(, "gunPower": 1, "drag": 0.25, "boostersPrefab": "template:ship_explosion")");
    shipObject->setEulerAngles({0, 90, 0});
    hold("Up");
    runFrames(*scene, 1, 0.02f);
    EXPECT_FLOAT_EQ(shipObject->body().drag(), 0.25f);
    shipObject->body().setDrag(0.0f); // round numbers from here on
    runFrames(*scene, 4, 0.02f);
    const Vec3 v = shipObject->body().velocity();
    EXPECT_NEAR(v.x, 4 * 0.2f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    EXPECT_EQ(plays("thrust"), 1) << "the thrust sound is not restarted while it plays";
    const std::vector<const SceneObject*> flames = named("ship_explosion");
    ASSERT_EQ(flames.size(), 5u);
    // The last flame came after the frame's physics, so the ship has not moved on from it yet.
    const SceneObject& at = *shipObject->findChild("boosters");
    EXPECT_LT(glm::length(flames.back()->position() - at.position()), 1e-5f);
    EXPECT_GT(std::abs(glm::dot(flames.back()->rotation(), at.rotation())), 1.0f - 1e-5f);

    hold("Up", false);
    hold("Down");
    runFrames(*scene, 3, 0.02f);
    EXPECT_NEAR(shipObject->body().velocity().x, 5 * 0.2f - 2 * 0.2f, 1e-5f);
    EXPECT_EQ(named("ship_explosion").size(), 8u);
    EXPECT_EQ(plays("thrust"), 1) << "reverse thrust makes no sound";

    ship->audioPause();
    EXPECT_FALSE(shipObject->audioSource(0)->isPlaying());
}

// The creation period from a data setting of 1.5 s; the next one lasts the constant 4.
TEST_F(ShipTest, CreationPeriodIgnoresContactsThenGoldCounts) {
    load(R"(, "gunPower": 1, "timeForCration": 1.5)");
    const Ref<SceneObject> rock = touch("asteroid");
    touch("gold");
    const float expected[] = {1.0f, 0.5f, 0.0f};
    for (float left : expected) {
        runFrames(*scene, 1, 0.5f);
        EXPECT_TRUE(ship->isOnCration);
        EXPECT_FLOAT_EQ(ship->timeForCration, left);
    }
    runFrames(*scene, 1, 0.5f);
    EXPECT_FALSE(ship->isOnCration);
    EXPECT_FLOAT_EQ(ship->timeForCration, 4.0f);
    EXPECT_EQ(hud->goldNumber, 0);
    EXPECT_NE(rock.get(), nullptr);
    EXPECT_EQ(hud->lifeLeft, 3);

    touch("gold");
    runFrames(*scene, 1, 0.5f);
    EXPECT_EQ(hud->goldNumber, 1);

    // A piece that something else took earlier in the same step is on its way out: it does not count.
    SceneObject& taken = scene->createObject("taken");
    taken.setTag("gold");
    taken.destroy();
    scene->deliverTriggerEntry(*shipObject, taken);
    EXPECT_EQ(hud->goldNumber, 1);
}

TEST_F(ShipTest, CrashIntoAnAsteroidCostsALifeStopsTheShipAndProtectsItForFourSeconds) {
    load();
    endCreationPeriod();
    shipObject->body().setVelocity({5, 0, 0});
    ship->TurnRight(1.0f);
    runFrames(*scene, 1, 0.5f);
    const Ref<SceneObject> rock = touch("asteroid");
    runFrames(*scene, 1, 0.5f);
    EXPECT_EQ(rock.get(), nullptr);
    EXPECT_EQ(named("ship_explosion").size(), 1u);
    EXPECT_EQ(hud->lifeLeft, 2);
    EXPECT_EQ(shipObject->body().velocity(), Vec3(0.0f));
    EXPECT_EQ(shipObject->body().angularVelocity(), Vec3(0.0f));
    EXPECT_TRUE(ship->isOnCration);
    const Vec3 stoppedAt = shipObject->position();

    // Untouchable: 3.5 s are left after the crash frame, so seven more frames of 0.5 s.
    std::vector<Ref<SceneObject>> ignored;
    for (const char* tag : {"asteroid", "miniEnemy", "gold", "enemy_beam"})
        ignored.push_back(touch(tag));
    runFrames(*scene, 7, 0.5f);
    EXPECT_TRUE(ship->isOnCration);
    for (const Ref<SceneObject>& o : ignored)
        EXPECT_NE(o.get(), nullptr) << o->tag();
    EXPECT_EQ(hud->lifeLeft, 2);
    EXPECT_EQ(hud->goldNumber, 0);
    EXPECT_FALSE(hud->displayShot);
    EXPECT_EQ(shipObject->position(), stoppedAt);

    runFrames(*scene, 1, 0.5f);
    EXPECT_FALSE(ship->isOnCration);
    const Ref<SceneObject> mini = touch("miniEnemy");
    runFrames(*scene, 1, 0.5f);
    EXPECT_EQ(mini.get(), nullptr);
    EXPECT_EQ(hud->lifeLeft, 1);
}

// The hits are handed to the ship directly, so the death step is seen before the next frame step.
TEST_F(ShipTest, EveryThirdEnemyBeamHitCostsALifeWithoutProtection) {
    load();
    endCreationPeriod();
    shipObject->body().setVelocity({3, 0, 0});
    const float countsLeft[] = {2, 1, 3, 2};
    for (int hit = 0; hit < 4; ++hit) {
        SCOPED_TRACE("hit " + std::to_string(hit + 1));
        hud->displayShot = false;
        SceneObject& shot = scene->createObject("shot");
        shot.setTag("enemy_beam");
        scene->deliverTriggerEntry(*shipObject, shot);
        EXPECT_TRUE(hud->displayShot);
        EXPECT_EQ(shipObject->body().isSleeping(), hit >= 2)
            << "the death step puts the body to sleep until a force";
        const Ref<SceneObject> gone = shot.ref();
        runFrames(*scene, 1, 0.02f);
        EXPECT_EQ(gone.get(), nullptr);
        EXPECT_EQ(shipObject->body().velocity(), hit < 2 ? Vec3(3, 0, 0) : Vec3(0.0f));
        EXPECT_EQ(privateFloat("countToDie"), countsLeft[hit]);
        EXPECT_EQ(hud->lifeLeft, hit < 2 ? 3 : 2);
        EXPECT_FALSE(ship->isOnCration);
    }
    EXPECT_EQ(named("ship_explosion").size(), 1u);
}

// Once the HUD has ended the level the frame step runs only the timers, but other scripts' calls act.
TEST_F(ShipTest, LevelOverReadsNoKeysAndIgnoresContacts) {
    load();
    endCreationPeriod();
    ship->isGameOver = true;
    hold("Space");
    hold("Up");
    shipObject->body().setAngularVelocity({0, 1, 0});
    const float cooler = privateFloat("coolerTime");
    const Ref<SceneObject> rock = touch("asteroid");
    runFrames(*scene, 1, 0.5f);
    EXPECT_TRUE(tagged("beam").empty());
    EXPECT_EQ(shipObject->body().velocity(), Vec3(0.0f));
    EXPECT_EQ(shipObject->body().angularVelocity(), Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(privateFloat("coolerTime"), cooler - 0.5f);
    EXPECT_NE(rock.get(), nullptr);
    EXPECT_EQ(hud->lifeLeft, 3);

    ship->Fire();
    EXPECT_EQ(tagged("beam").size(), 1u);
}

// A level with nothing but the initialiser and its six ship templates.
const char* const kInitializerScene = R"({"scene": "level1", "objects": [{"name": "init", "scripts": [{"type":
            "gameInitializer", "ship1": "template:ship1", "ship2": "template:ship2", "ship3": "template:ship3",
            "ship4": "template:ship4", "ship5": "template:ship5", "ship6": "template:ship6"}]}]})";

TEST(GameInitializer, SpawnsTheSelectedShipAtTheOriginNamedShip) {
    for (int selected = 1; selected <= 6; ++selected) {
        SCOPED_TRACE("selectedShip " + std::to_string(selected));
        auto scene = makeTestScene();
        scene->prefs().setInt("selectedShip", selected);
        loadTestScene(*scene, kInitializerScene);
        runFrames(*scene, 1, 0.02f);
        const std::string tag = "ship" + std::to_string(selected);
        ASSERT_EQ(scene->findAllWithTag(tag).size(), 1u);
        const SceneObject& ship = *scene->findWithTag(tag);
        EXPECT_EQ(ship.name(), "ship");
        EXPECT_EQ(ship.position(), Vec3(0.0f));
        EXPECT_LT(glm::length(ship.forward() - Vec3(0, 0, 1)), 1e-6f);
        EXPECT_NE(ship.getScript<Ship>(), nullptr);
        for (int other = 1; other <= 6; ++other)
            if (other != selected) {
                EXPECT_EQ(scene->findWithTag("ship" + std::to_string(other)), nullptr);
            }
    }
}

// A stored choice that is no ship is mended before the level starts: an empty progress gets the first
// run's, any other number ship 1 alone; one warning names the value.
TEST(GameInitializer, AStoredNumberThatIsNoShipBecomesShipOneBeforeTheLevelStarts) {
    struct Case {
        int selected;
        int golds; // banked gold after the load
    };
    // The bank beside a damaged selection is the player's: it stays.
    for (const Case c : {Case{0, 5000}, Case{-2, 5000}, Case{7, 5000}}) {
        SCOPED_TRACE("selectedShip " + std::to_string(c.selected));
        auto scene = makeTestScene();
        scene->prefs().setInt("selectedShip", c.selected);
        scene->prefs().setInt("totalGolds", 5000);
        loadTestScene(*scene, kInitializerScene);
        EXPECT_EQ(scene->prefs().getInt("selectedShip"), 1) << "mended before any scene start";
        runFrames(*scene, 3, 0.02f);
        const SceneObject* const ship = scene->find("ship");
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->tag(), "ship1");
        EXPECT_EQ(scene->prefs().getInt("totalGolds"), c.golds);
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::lines()[0].level, LogLevel::Warning);
        EXPECT_NE(Log::lines()[0].text.find("\"selectedShip\" is " + std::to_string(c.selected)),
                  std::string::npos)
            << Log::lines()[0].text;
    }
}

// Every shipped ship, spawned as in a level and flown with the keys for a while: it stays flat on the
// playfield, and its beams leave the nose forward, faster than the ship.
TEST(ShippedShips, StayOnThePlayfieldAndFireForwardOutOfTheNose) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("ship" + std::to_string(n));
        auto scene = makeTestScene();
        scene->prefs().setInt("selectedShip", n);
        loadTestScene(*scene, R"({"scene": "level1", "objects": [
            {"name": "init", "scripts": [{"type": "gameInitializer", "ship1": "template:ship1",
              "ship2": "template:ship2", "ship3": "template:ship3", "ship4": "template:ship4",
              "ship5": "template:ship5", "ship6": "template:ship6"}]},
            {"name": "camera", "position": [0, 5, -10], "camera": {"main": true}},)" +
                                  kHud + "]}");
        runFrames(*scene, 1, 1.0f / 60);
        SceneObject& shipObject = *scene->find("ship");
        const Ship& ship = *shipObject.getScript<Ship>();
        ASSERT_GE(ship.gunPower, 1);
        ASSERT_LE(ship.gunPower, 4);
        Input& keys = scene->input();
        keys.setKey("Up", true);
        keys.setKey("Left", true);
        runFrames(*scene, 90, 1.0f / 60);
        keys.setKey("Left", false);
        keys.setKey("Up", false);
        runFrames(*scene, 30, 1.0f / 60);
        EXPECT_NEAR(shipObject.position().y, 0.0f, 1e-6f);
        EXPECT_NEAR(shipObject.forward().y, 0.0f, 1e-6f);
        EXPECT_NEAR(shipObject.up().y, 1.0f, 1e-6f);

        const Vec3 nose = shipObject.forward();
        keys.setKey("Space", true);
        std::vector<const SceneObject*> beams;
        for (int frame = 0; frame < 20 && beams.empty(); ++frame) {
            runFrames(*scene, 1, 1.0f / 60);
            for (const SceneObject* o : scene->objects())
                if (o->compareTag("beam")) beams.push_back(o);
        }
        ASSERT_EQ(static_cast<int>(beams.size()), ship.gunPower);
        keys.setKey("Space", false);
        runFrames(*scene, 3, 1.0f / 60);
        const Vec3 shipVelocity = shipObject.body().velocity();
        for (const SceneObject* b : beams) {
            const Vec3 relative = b->body().velocity() - shipVelocity;
            EXPECT_GT(glm::dot(relative, nose), 50.0f);
            EXPECT_LT(glm::length(relative - glm::dot(relative, nose) * nose), 1.0f)
                << "straight along the nose";
            EXPECT_GT(glm::dot(b->position() - shipObject.position(), nose), 1.0f) << "ahead of the ship";
        }
    }
}

} // namespace
