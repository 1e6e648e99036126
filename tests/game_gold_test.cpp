// Gold: bursts around dying targets, the gold line ahead of the ship, and pickup.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Assets/Scripts/Asteroid.h"
#include "Assets/Scripts/Ship.h"
#include "Assets/Scripts/goldCrator.h"
#include "Assets/Scripts/goldCreatorV2.h"
#include "Assets/Scripts/guiController.h"
#include "FieldScene.h"
#include "HudFixture.h"
#include "engine/core/Random.h"

namespace {

constexpr uint64_t kSeed = 4242;
constexpr float kGoldStep = 0.02f; // one physics step a frame

float rotationAngle(const Quat& a, const Quat& b) {
    return 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))) * 180.0f / std::numbers::pi_v<float>;
}

class GoldBurstTest : public ::testing::Test {
protected:
    void load(int minGolds = 10, int maxGolds = 20) {
        scene = makeTestScene();
        loadTestScene(
            *scene, levelScene(R"({"type": "goldCreatorV2", "gold": "template:gold", "minNumberOfGolds": )" +
                               std::to_string(minGolds) + R"(, "maxNumberOfGolds": )" +
                               std::to_string(maxGolds) + "}"));
        scene->random().setSeed(kSeed);
        burster = scene->findWithTag("scripts")->getScript<goldCreatorV2>();
    }
    std::vector<SceneObject*> pieces() const { return objectsNamed(*scene, "gold"); }

    std::unique_ptr<Scene> scene;
    goldCreatorV2* burster = nullptr;
};

// Each burst draws its count, then one drag per piece; a second source with the same seed replays
// the draws, so counts and drags must match it burst by burst.
TEST_F(GoldBurstTest, CountsAndDragsFollowTheDraws) {
    struct Case {
        int min, max;
        int lowest, highest; // pieces seen over all bursts
    };
    const Case cases[] = {{10, 20, 10, 19}, {5, 5, 5, 5}, {0, 1, 0, 0}, {-3, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + std::to_string(c.min) + ", " + std::to_string(c.max) + ")");
        load(c.min, c.max);
        Random mirror(kSeed);
        int lowest = 1000;
        int highest = -1;
        for (int burst = 0; burst < 200; ++burst) {
            const size_t before = pieces().size();
            burster->crateGolds(Vec3(0.0f));
            const std::vector<SceneObject*> all = pieces();
            const int spawned = static_cast<int>(all.size() - before);
            const int drawn = mirror.range(c.min, c.max);
            ASSERT_EQ(spawned, std::max(drawn, 0)) << "burst " << burst;
            for (size_t i = before; i < all.size(); ++i)
                ASSERT_EQ(all[i]->body().drag(), static_cast<float>(mirror.range(10, 30)));
            lowest = std::min(lowest, spawned);
            highest = std::max(highest, spawned);
        }
        EXPECT_EQ(lowest, c.lowest);
        EXPECT_EQ(highest, c.highest);
    }
}

// Piece i of n lies at angle 2πi/n, 0.8 from the kill spot at height 0, turned (90, 20i, 0), and
// spins about the vertical without moving.
TEST_F(GoldBurstTest, PiecesRingTheKillSpotFlatAndSpinWithoutMoving) {
    load(5, 5);
    runFrames(*scene, 1, kGoldStep);
    const Vec3 kill(4.0f, 3.0f, -2.0f);
    burster->crateGolds(kill);
    const std::vector<SceneObject*> ring = pieces();
    ASSERT_EQ(ring.size(), 5u);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const SceneObject& piece = *ring[static_cast<size_t>(i - 1)];
        const double a = i * 2.0 * std::numbers::pi / 5.0;
        EXPECT_NEAR(piece.position().x, 4.0 + 0.8 * std::cos(a), 1e-5);
        EXPECT_EQ(piece.position().y, 0.0f);
        EXPECT_NEAR(piece.position().z, -2.0 + 0.8 * std::sin(a), 1e-5);
        EXPECT_LT(rotationAngle(piece.rotation(), eulerToQuat(Vec3(90.0f, 20.0f * i, 0.0f))), 0.1f);
    }
    EXPECT_NEAR(ring.back()->position().x, 4.8f, 1e-5f);

    runFrames(*scene, 1, kGoldStep);
    for (const SceneObject* piece : ring) {
        const Vec3 spin = piece->body().angularVelocity();
        EXPECT_NEAR(spin.y, 1000.0f * kGoldStep / (1.0f + 0.05f * kGoldStep), 1e-3f);
        EXPECT_EQ(spin.x, 0.0f);
        EXPECT_EQ(spin.z, 0.0f);
        EXPECT_EQ(piece->body().velocity(), Vec3(0.0f));
    }
}

// Neighbours in the largest default burst lie 0.26 apart; no piece may take another away.
TEST_F(GoldBurstTest, FullBurstKeepsEveryPiece) {
    load(19, 19);
    runFrames(*scene, 1, kGoldStep);
    burster->crateGolds(Vec3(0.0f));
    runFrames(*scene, 3, kGoldStep);
    EXPECT_EQ(pieces().size(), 19u);
    EXPECT_EQ(timesPlayed(*scene, "gold_pickup"), 0);
}

// Two bursts on one spot lay their pieces on top of each other: pieces are one collider group, and
// never take each other away.
TEST_F(GoldBurstTest, PiecesOnTopOfEachOtherKeepEachOther) {
    load(12, 12);
    runFrames(*scene, 1, kGoldStep);
    burster->crateGolds(Vec3(0.0f));
    burster->crateGolds(Vec3(0.0f));
    runFrames(*scene, 3, kGoldStep);
    EXPECT_EQ(pieces().size(), 24u);
    EXPECT_EQ(timesPlayed(*scene, "gold_pickup"), 0);
}

// The burst lies inside the dying asteroid, which stays in the world until the end of its frame;
// further physics steps of that frame must not let it collect its own gold.
TEST_F(GoldBurstTest, DyingAsteroidLeavesItsBurstInPlace) {
    load(12, 12);
    const Ref<SceneObject> rock =
        scene->spawn(templateNamed(*scene, "asteroid1"), Vec3(0.0f), Quat(1, 0, 0, 0));
    runFrames(*scene, 1, kGoldStep);
    rock->getScript<Asteroid>()->Hit();
    rock->getScript<Asteroid>()->Hit();
    ASSERT_EQ(pieces().size(), 12u);
    runFrames(*scene, 1, 3 * kGoldStep);
    EXPECT_FALSE(rock);
    EXPECT_EQ(pieces().size(), 12u);
    EXPECT_EQ(timesPlayed(*scene, "gold_pickup"), 0);
}

// A piece at the origin and a collider of the given tag on it: only a beam leaves it.
TEST(GoldPickup, AnythingButABeamTakesThePieceWithItsSound) {
    struct Case {
        const char* tag;
        bool removed;
    };
    const Case cases[] = {{"beam", false},      {"asteroid", true},  {"miniEnemy", true},
                          {"enemy_beam", true}, {"big_enemy", true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tag \"") + c.tag + "\"");
        auto scene = makeTestScene();
        loadTestScene(*scene, levelScene(""));
        const Ref<SceneObject> piece =
            scene->spawn(templateNamed(*scene, "gold"), Vec3(0.0f), eulerToQuat(Vec3(90.0f, 0.0f, 0.0f)));
        SceneObject& other = scene->createObject("other");
        other.setTag(c.tag);
        scene->addCollider(other, ColliderShape{}, false);
        runFrames(*scene, 2, kGoldStep);
        EXPECT_EQ(!piece, c.removed);
        ASSERT_EQ(timesPlayed(*scene, "gold_pickup"), c.removed ? 1 : 0);
        if (c.removed) {
            EXPECT_EQ(scene->audio().records().front().position, Vec3(0.0f, 30.0f, -10.0f));
        }
    }
}

TEST(GoldPickup, TwoCollidersInOneStepTakeThePieceOnce) {
    auto scene = makeTestScene();
    loadTestScene(*scene, levelScene(""));
    scene->spawn(templateNamed(*scene, "gold"), Vec3(0.0f), Quat(1, 0, 0, 0));
    for (const char* name : {"rock1", "rock2"})
        scene->addCollider(scene->createObject(name), ColliderShape{}, false);
    runFrames(*scene, 1, kGoldStep);
    EXPECT_TRUE(objectsNamed(*scene, "gold").empty());
    EXPECT_EQ(timesPlayed(*scene, "gold_pickup"), 1);
}

// The ship takes every piece it touches; the HUD counts it only while the ship is flying.
TEST(GoldPickup, ShipCountsAPieceOnlyOutsideItsCreationPeriodAndBeforeTheEnd) {
    struct Case {
        bool creating, over;
        int counted;
    };
    const Case cases[] = {{true, false, 0}, {false, false, 1}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("creating ") + (c.creating ? "yes" : "no") + ", over " +
                     (c.over ? "yes" : "no"));
        auto scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 1);
        loadTestScene(*scene, levelScene(R"({"type": "guiController", "enemygoldNumbers": "style:hud_numbers",
              "creationTimerStyle": "style:hud_countdown", "gameOverStyle": "style:hud_gameover"})",
                                         "100", "100", "level1",
                                         R"({"name": "ship", "tag": "ship1", "rigidbody": {"mass": 1},
              "collider": {"sphere": 1, "trigger": true}, "scripts": [{"type": "Ship"}]},
            {"name": "rock", "tag": "asteroid", "position": [50, 0, 50]},)"));
        runFrames(*scene, 1, kGoldStep);
        Ship& ship = *scene->findWithTag("ship1")->getScript<Ship>();
        ship.isOnCration = c.creating;
        ship.isGameOver = c.over;
        const Ref<SceneObject> piece =
            scene->spawn(templateNamed(*scene, "gold"), Vec3(0.0f), Quat(1, 0, 0, 0));
        runFrames(*scene, 1, kGoldStep);
        EXPECT_FALSE(piece);
        EXPECT_EQ(timesPlayed(*scene, "gold_pickup"), 1);
        EXPECT_EQ(scene->findWithTag("scripts")->getScript<guiController>()->goldNumber, c.counted);
    }
}

// The ship and one piece in either creation order: which of the two the physics world lists first
// must not decide whether the piece is counted.
TEST(GoldPickup, ShipCountsAPieceWhateverWasCreatedFirst) {
    const std::string ship = R"({"name": "ship", "tag": "ship1", "rigidbody": {"mass": 1},
          "collider": {"sphere": 1, "trigger": true}, "scripts": [{"type": "Ship"}]},)";
    const std::string piece =
        R"({"name": "gold", "tag": "gold", "position": [50, 0, 0], "rigidbody": {"mass": 0.1},
          "collider": {"sphere": 0.2, "trigger": true},
          "scripts": [{"type": "gold", "goldSound": "sound:gold_pickup"}]},)";
    for (const bool goldFirst : {true, false}) {
        SCOPED_TRACE(goldFirst ? "gold created before the ship" : "gold created after the ship");
        auto scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 1);
        loadTestScene(*scene,
                      levelScene(hudScript(), "100", "100", "level1",
                                 (goldFirst ? piece + ship : ship + piece) +
                                     R"({"name": "rock", "tag": "asteroid", "position": [-50, 0, 50]},)"));
        runFrames(*scene, 1, kGoldStep);
        scene->findWithTag("ship1")->getScript<Ship>()->isOnCration = false;
        scene->find("gold")->setPosition(Vec3(0.0f));
        runFrames(*scene, 2, kGoldStep);
        EXPECT_EQ(scene->find("gold"), nullptr);
        EXPECT_EQ(timesPlayed(*scene, "gold_pickup"), 1);
        EXPECT_EQ(scene->findWithTag("scripts")->getScript<guiController>()->goldNumber, 1);
    }
}

// Replaying a level reuses the slots the last visit freed, last freed first, so burst pieces land on
// both sides of the ship in the physics world's order. Each visit leaves a burst lying far from the ship
// to stir the slots; every piece of a burst around the flying ship is counted, on each visit.
TEST(GoldPickup, EveryPieceOfABurstOnTheShipCountsInAReplayedLevel) {
    auto scene = makeTestScene();
    scene->prefs().setInt("selectedShip", 1);
    scene->random().setSeed(kSeed);
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        std::string error;
        ASSERT_TRUE(scene->loadSceneNow("level1", &error)) << error;
        runFrames(*scene, 60, kGoldStep);
        SceneObject& holder = *scene->findWithTag("scripts");
        Ship& ship = *scene->findWithTag("ship1")->getScript<Ship>();
        ship.isOnCration = false;
        const int before = holder.getScript<guiController>()->goldNumber;
        const size_t piecesBefore = objectsNamed(*scene, "gold").size();
        holder.getScript<goldCreatorV2>()->crateGolds(ship.object().position());
        const int spawned = static_cast<int>(objectsNamed(*scene, "gold").size() - piecesBefore);
        ASSERT_GE(spawned, 8);
        runFrames(*scene, 2, kGoldStep);
        EXPECT_EQ(holder.getScript<guiController>()->goldNumber - before, spawned);
        EXPECT_EQ(objectsNamed(*scene, "gold").size(), piecesBefore);
        holder.getScript<goldCreatorV2>()->crateGolds(ship.object().position() + Vec3(20.0f, 0.0f, 20.0f));
        runFrames(*scene, 2, kGoldStep);
    }
}

// Edges at ±20.7 give the bounds ±10 (truncated, then 10 inward); the ship is "ship3" for the stored
// "selectedShip" 3, and its last child tagged "beamPosition" is its front.
class GoldLineTest : public ::testing::Test {
protected:
    void load(int numberOfGolds, const std::string& shipTag = "ship3",
              const std::string& frontTags = "beamPosition") {
        scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 3);
        loadTestScene(*scene,
                      levelScene(R"({"type": "goldCrator", "gold": "template:gold", "numberOfGolds": )" +
                                     std::to_string(numberOfGolds) + ", " + kEdgeFields + "}",
                                 "20.7", "20.7", "level1",
                                 R"({"name": "ship", "tag": ")" + shipTag + R"(", "children": [
                {"name": "decoy", "tag": ")" +
                                     frontTags + R"(", "position": [7, 0, 7]},
                {"name": "front", "tag": ")" +
                                     frontTags + R"(", "position": [0, 0, 2]}]},)"));
        runFrames(*scene, 1, kGoldStep);
        line = scene->findWithTag("scripts")->getScript<goldCrator>();
    }
    void placeShip(const Vec3& back, const Vec3& front) {
        SceneObject& ship = *scene->find("ship");
        ship.setPosition(back);
        ship.findChild("front")->setPosition(front);
    }
    std::vector<Vec3> piecePositions() const {
        std::vector<Vec3> out;
        for (const SceneObject* piece : objectsNamed(*scene, "gold"))
            out.push_back(piece->position());
        return out;
    }

    std::unique_ptr<Scene> scene;
    goldCrator* line = nullptr;
};

TEST_F(GoldLineTest, BoundsAreTheTruncatedEdgesMovedInward) {
    load(0);
    EXPECT_EQ(privateField(*line, "zUp"), 10);
    EXPECT_EQ(privateField(*line, "zDwn"), -10);
    EXPECT_EQ(privateField(*line, "xRight"), 10);
    EXPECT_EQ(privateField(*line, "xLeft"), -10);
}

// Pieces run on from the front in steps of back→front; a piece on a bound or beyond is dropped and
// the later ones are still tried.
TEST_F(GoldLineTest, KeepsThePiecesStrictlyInsideTheBounds) {
    struct Case {
        const char* what;
        Vec3 back, front;
        int count;
        std::vector<Vec3> kept;
    };
    const std::vector<Case> cases = {
        {"up to the top bound",
         {0, 0, 0},
         {0, 0.5f, 2},
         6,
         {{0, 0.5f, 2}, {0, 0.5f, 4}, {0, 0.5f, 6}, {0, 0.5f, 8}}},
        {"onto the bottom bound", {0, 0, 0}, {0, 0, -5}, 3, {{0, 0, -5}}},
        {"onto the left bound", {0, 0, 0}, {-2.5f, 0, 0}, 4, {{-2.5f, 0, 0}, {-5, 0, 0}, {-7.5f, 0, 0}}},
        {"onto the right bound", {0, 0, 0}, {2.5f, 0, 1}, 4, {{2.5f, 0, 1}, {5, 0, 2}, {7.5f, 0, 3}}},
        {"in from outside",
         {0, 0, 14},
         {0, 0, 12},
         8,
         {{0, 0, 8}, {0, 0, 6}, {0, 0, 4}, {0, 0, 2}, {0, 0, 0}, {0, 0, -2}}},
        {"no pieces", {0, 0, 0}, {0, 0, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.count);
        placeShip(c.back, c.front);
        line->crateGolds();
        EXPECT_EQ(piecePositions(), c.kept);
        for (const SceneObject* piece : objectsNamed(*scene, "gold"))
            EXPECT_LT(rotationAngle(piece->rotation(), eulerToQuat(Vec3(90.0f, 0.0f, 0.0f))), 0.1f);
    }
}

TEST_F(GoldLineTest, LaysNothingWithoutTheShipOrItsFront) {
    load(5, "ship1");
    EXPECT_TRUE(logContains("no object tagged \"ship3\""));
    EXPECT_EQ(privateField(*line, "zUp"), 0) << "bounds are set after the ship is found";
    EXPECT_THROW(line->crateGolds(), MissingReference);
    EXPECT_TRUE(piecePositions().empty());

    load(5, "ship3", "nose");
    EXPECT_FALSE(logContains("no object tagged"));
    EXPECT_THROW(line->crateGolds(), MissingReference);
    EXPECT_TRUE(piecePositions().empty());
}

} // namespace
