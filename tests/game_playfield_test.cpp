// The wrap-around edges, the follow camera, timed removal and view-sized scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EngineProbe.h"
#include "FallowShip.h"
#include "TestScene.h"
#include "borders/borderdown.h"
#include "destroyInSec.h"
#include "scaleObject.h"

namespace {

void expectPlacedNear(const Vec3& actual, const Vec3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The gap between two headings in degrees, whichever way round is shorter.
float headingGap(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.0f));
}

// --- edges -------------------------------------------------------------------------------------------

// A 200 x 200 playfield: edges at z = -100 / 100 and x = -100 / 100, two units thick, each recording
// what enters it; the ship flies with a trigger sphere; a chase camera follows it.
const char* const kPlayfield = R"({"scene": "level1", "objects": [
    {"name": "dwn", "position": [0, 0, -100], "collider": {"box": [220, 10, 2], "trigger": true},
     "scripts": [{"type": "borderdown", "upBorder": "@ups"}, {"type": "EngineProbe", "label": "dwn"}]},
    {"name": "ups", "position": [0, 0, 100], "collider": {"box": [220, 10, 2], "trigger": true},
     "scripts": [{"type": "borderup", "downBorder": "@dwn"}, {"type": "EngineProbe", "label": "ups"}]},
    {"name": "lft", "position": [-100, 0, 0], "collider": {"box": [2, 10, 220], "trigger": true},
     "scripts": [{"type": "borderleft", "rightBorder": "@rgt"}, {"type": "EngineProbe", "label": "lft"}]},
    {"name": "rgt", "position": [100, 0, 0], "collider": {"box": [2, 10, 220], "trigger": true},
     "scripts": [{"type": "borderright", "leftBorder": "@lft"}, {"type": "EngineProbe", "label": "rgt"}]},
    {"name": "ship", "tag": "ship1", "position": [12, 0, -90], "rigidbody": {"mass": 1},
     "collider": {"sphere": 1, "trigger": true}},
    {"name": "rock", "tag": "asteroid", "position": [50, 0, 50], "rigidbody": {"mass": 1},
     "collider": {"sphere": 1, "trigger": true}},
    {"name": "camera", "position": [0, 5, -100], "camera": {"main": true}, "scripts": [{"type": "FallowShip"}]}
]})";

class PlayfieldTest : public testing::Test {
protected:
    void SetUp() override {
        EngineProbe::trace().clear();
        scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 1);
        loadTestScene(*scene, kPlayfield);
        ship = scene->find("ship");
        camera = scene->find("camera");
    }
    int entries(const std::string& what) const {
        int n = 0;
        for (const std::string& line : EngineProbe::trace())
            n += line == what ? 1 : 0;
        return n;
    }

    std::unique_ptr<Scene> scene;
    SceneObject* ship = nullptr;
    SceneObject* camera = nullptr;
};

TEST_F(PlayfieldTest, EdgesPutTheShipTwentyUnitsInsideTheOppositeEdge) {
    struct Case {
        const char* edge;
        const char* entering;
        Vec3 from;
        Vec3 to;
    };
    const Case cases[] = {
        {"dwn", "ship", {12, 0, -101}, {12, 0, 80}}, {"ups", "ship", {12, 0, 101}, {12, 0, -80}},
        {"lft", "ship", {-101, 3, 7}, {80, 3, 7}},   {"rgt", "ship", {101, 3, 7}, {-80, 3, 7}},
        {"rgt", "rock", {101, 0, 7}, {101, 0, 7}},   {"dwn", "rock", {12, 0, -101}, {12, 0, -101}},
    };
    const Quat heading = eulerToQuat({0, 30, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entering) + " entering " + c.edge);
        SceneObject& entering = *scene->find(c.entering);
        entering.setPosition(c.from);
        entering.setRotation(heading);
        scene->deliverTriggerEntry(*scene->find(c.edge), entering);
        expectPlacedNear(entering.position(), c.to);
        EXPECT_NEAR(headingGap(entering.eulerAngles().y, 30.0f), 0.0f, 1e-3f);
    }
}

TEST_F(PlayfieldTest, ShipFliesOutOfTheOppositeSideAtItsOwnSpeedAndTheCameraGoesWithIt) {
    const Vec3 velocity(0, 0, -50); // one unit per physics step of 0.02 s
    ship->body().setVelocity(velocity);
    float lastZ = ship->position().z;
    int jumps = 0;
    for (int frame = 0; frame < 200; ++frame) {
        runFrames(*scene, 1, 0.02f);
        const Vec3 p = ship->position();
        if (p.z > lastZ) ++jumps;
        lastZ = p.z;
        ASSERT_EQ(ship->body().velocity(), velocity) << "frame " << frame;
        ASSERT_NEAR(p.x, 12.0f, 1e-4f) << "frame " << frame;
        // x and z follow the ship exactly, also in the frame of a wrap.
        ASSERT_NEAR(camera->position().x, p.x, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(camera->position().z, p.z - 10.0f, 1e-3f) << "frame " << frame;
    }
    // -90 down to the bottom edge, back in at 80, down the whole field and through it again.
    EXPECT_EQ(jumps, 2);
    EXPECT_EQ(entries("dwn.trigger:ship"), 2);
    EXPECT_EQ(entries("ups.trigger:ship"), 0) << "the inset keeps the ship clear of the top edge";
    EXPECT_GT(lastZ, 60.0f);
    EXPECT_LT(lastZ, 80.0f);
}

TEST_F(PlayfieldTest, OtherBodiesPassThroughTheEdges) {
    SceneObject& rock = *scene->find("rock");
    rock.setPosition({95, 0, 50});
    rock.body().setVelocity({50, 0, 0});
    runFrames(*scene, 10, 0.02f);
    EXPECT_EQ(entries("rgt.trigger:rock"), 1);
    expectPlacedNear(rock.position(), {105, 0, 50});
}

TEST_F(PlayfieldTest, AnEdgeWithoutItsOppositeEdgeLeavesTheShipWhereItIs) {
    scene->find("dwn")->getScript<borderdown>()->upBorder.reset();
    ship->setPosition({12, 0, -101});
    scene->deliverTriggerEntry(*scene->find("dwn"), *ship);
    expectPlacedNear(ship->position(), {12, 0, -101});
    EXPECT_TRUE(logContains("borderdown.triggerEntered on \"dwn\""));
    // The other edges keep working.
    ship->setPosition({12, 0, 101});
    scene->deliverTriggerEntry(*scene->find("ups"), *ship);
    expectPlacedNear(ship->position(), {12, 0, -80});
}

// --- follow camera -------------------------------------------------------------------------------

// A camera at height 0 behind a ship at the origin; the ship is tagged for "selectedShip" 1.
class FollowCameraTest : public testing::Test {
protected:
    void load(const std::string& extraObjects = "") {
        scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 1);
        loadTestScene(*scene, R"({"scene": "level1", "objects": [
            {"name": "ship", "tag": "ship1"},)" +
                                  extraObjects + R"(
            {"name": "camera", "position": [0, 0, -10], "camera": {"main": true},
             "scripts": [{"type": "FallowShip"}]}]})");
        ship = scene->find("ship");
        camera = scene->find("camera");
        follow = camera->getScript<FallowShip>();
    }
    // The camera sits `distance` behind the ship along its own heading and looks at the ship.
    void expectBehindAndLookingAt(const SceneObject& followed) const {
        const float a = camera->eulerAngles().y * kDegToRad;
        const Vec3 t = followed.position();
        const Vec3 c = camera->position();
        EXPECT_NEAR(c.x, t.x - 10.0f * std::sin(a), 1e-3f);
        EXPECT_NEAR(c.z, t.z - 10.0f * std::cos(a), 1e-3f);
        expectPlacedNear(camera->forward(), glm::normalize(t - c));
    }

    std::unique_ptr<Scene> scene;
    SceneObject* ship = nullptr;
    SceneObject* camera = nullptr;
    FallowShip* follow = nullptr;
};

TEST_F(FollowCameraTest, OneStepTurnsTheShortWayAndClosesTheDampedFraction) {
    struct Case {
        float cameraYaw;
        float shipYaw;
        float dt;
        float yaw;    // heading after one frame step
        float height; // camera y after one frame step, from 0 toward 5
    };
    const Case cases[] = {
        {350, 10, 1.0f / 6, 0, 5.0f / 3},   // through 0, not back through 180
        {10, 350, 1.0f / 6, 0, 5.0f / 3},   // the negative way
        {0, 180, 1.0f / 6, 90, 5.0f / 3},   // exactly opposite: the positive way
        {180, 0, 1.0f / 6, 270, 5.0f / 3},  // exactly opposite from the other side: still positive
        {0, 100, 0.02f, 6, 0.2f},           // 6 % of the heading gap, 4 % of the height gap
        {350, 10, 1.0f / 3, 10, 10.0f / 3}, // 3 x 1/3 = 1: the heading snaps
        {350, 10, 1.0f, 10, 5.0f},          // both fractions clamp to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cameraYaw << " -> " << c.shipYaw << " at dt " << c.dt);
        load();
        camera->setEulerAngles({0, c.cameraYaw, 0});
        ship->setEulerAngles({0, c.shipYaw, 0});
        runFrames(*scene, 1, c.dt);
        EXPECT_NEAR(headingGap(camera->eulerAngles().y, c.yaw), 0.0f, 1e-3f) << camera->eulerAngles().y;
        EXPECT_NEAR(camera->position().y, c.height, 1e-4f);
        expectBehindAndLookingAt(*ship);
    }
}

TEST_F(FollowCameraTest, GlidesTowardTheShipFrameByFrame) {
    load();
    ship->setPosition({3, 2, 4});
    ship->setEulerAngles({0, 10, 0});
    camera->setEulerAngles({0, 350, 0});
    runFrames(*scene, 50, 0.02f);
    // Each step keeps 94 % of the heading gap and 96 % of the height gap; the camera's pitch
    // toward the ship does not disturb the heading read back from it.
    EXPECT_NEAR(headingGap(camera->eulerAngles().y, 10.0f), 20.0f * std::pow(0.94f, 50.0f), 1e-2f);
    EXPECT_NEAR(camera->position().y, 7.0f - 7.0f * std::pow(0.96f, 50.0f), 1e-3f);
    expectBehindAndLookingAt(*ship);
}

TEST_F(FollowCameraTest, FollowsTheTagOfTheSelectedShipAndPicksUpNewTargets) {
    load(R"({"name": "other", "tag": "ship3", "position": [40, 0, 40]},)");
    scene->prefs().setInt("selectedShip", 3);
    runFrames(*scene, 1, 1.0f);
    EXPECT_EQ(follow->targetShipName, "ship3");
    expectBehindAndLookingAt(*scene->find("other"));

    // A name set later (as the hangar does) is followed from the next frame step.
    follow->targetShipName = "ship1";
    runFrames(*scene, 1, 1.0f);
    expectBehindAndLookingAt(*ship);

    // With nothing carrying the tag the camera stays put, and nothing is reported.
    follow->targetShipName = "ship6";
    const Vec3 position = camera->position();
    const Quat rotation = camera->rotation();
    runFrames(*scene, 3, 1.0f);
    EXPECT_EQ(camera->position(), position);
    EXPECT_EQ(camera->rotation(), rotation);
    EXPECT_FALSE(logContains("FallowShip"));

    // A ship spawned or tagged afterwards is found in the next frame step.
    scene->find("other")->setTag("ship6");
    runFrames(*scene, 1, 1.0f);
    expectBehindAndLookingAt(*scene->find("other"));
}

// --- timed removal -------------------------------------------------------------------------------

struct TimedRemovalCase {
    float totalTime;
    int framesAlive; // frame steps after which the object still exists
};

class DestroyInSecTest : public testing::TestWithParam<TimedRemovalCase> {};

TEST_P(DestroyInSecTest, RemovesTheObjectOnceTheCounterFallsBelowZero) {
    const TimedRemovalCase c = GetParam();
    auto scene = makeTestScene();
    SceneObject& flash = scene->createObject("flash");
    scene->addScript<destroyInSec>(flash).totalTimeToDestroy = c.totalTime;
    const Ref<SceneObject> ref = flash.ref();

    runFrames(*scene, c.framesAlive, 0.25f);
    ASSERT_TRUE(ref) << "removed too early";
    runFrames(*scene, 1, 0.25f);
    EXPECT_FALSE(ref);
}

// 1.0 counts 0.75, 0.5, 0.25, 0 (still there), -0.25 (removed); 0 goes in the first step.
INSTANTIATE_TEST_SUITE_P(Counts, DestroyInSecTest,
                         testing::Values(TimedRemovalCase{1.0f, 4}, TimedRemovalCase{0.0f, 0}));

// --- view-sized scaling --------------------------------------------------------------------------

std::string backdropScene(const std::string& camera, const std::string& fields) {
    return R"({"scene": "level1", "objects": [)" + camera + R"(
        {"name": "backdrop", "scripts": [{"type": "scaleObject")" +
           fields + "}]}]}";
}

TEST(ScaleObject, FillsTheViewAtItsDepthFlippedOnBothAxes) {
    struct Case {
        const char* fields;
        float depth;
    };
    // The defaults: 10 less half of 6.
    const Case cases[] = {{"", 7.0f}, {R"(, "distance": 20, "goDepth": 0)", 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto scene = makeTestScene();
        scene->setScreenSize({1280, 720});
        loadTestScene(*scene, backdropScene(R"({"name": "camera", "position": [5, 3, -2],
            "camera": {"main": true, "fov": 60}},)",
                                            c.fields));
        runFrames(*scene, 1, 0.02f);
        const SceneObject& backdrop = *scene->find("backdrop");
        const float halfHeight = c.depth * std::tan(30.0f * kDegToRad);
        const float halfWidth = halfHeight * 1280.0f / 720.0f;
        expectPlacedNear(backdrop.localScale(), {-2.0f * halfWidth, -2.0f * halfHeight, c.depth});
        EXPECT_FLOAT_EQ(backdrop.getScript<scaleObject>()->distance, c.depth);
    }
}

TEST(ScaleObject, WithoutAMainCameraTheObjectKeepsItsScale) {
    auto scene = makeTestScene();
    loadTestScene(*scene, backdropScene(R"({"name": "camera", "camera": {"main": false}},)", ""));
    runFrames(*scene, 1, 0.02f);
    expectPlacedNear(scene->find("backdrop")->localScale(), {1, 1, 1});
    EXPECT_TRUE(logContains("scaleObject.sceneStart on \"backdrop\""));
}

} // namespace
