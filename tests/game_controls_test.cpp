// The level's input scripts: tilt steering and one-shot requests (Buttons), the virtual joystick and its
// types (Joystick), and held on-screen controls (FireController).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "Assets/Scripts/Buttons.h"
#include "Assets/Scripts/FireController.h"
#include "Assets/Scripts/Joystick.h"
#include "Assets/Scripts/Ship.h"
#include "TestScene.h"

namespace {

// Must match `thrustTurnPower` in the scene below, since the expected yaw is computed from it.
constexpr float kTurnPower = 1000.0f;
constexpr float kControlsStep = 0.02f; // one physics step a frame

// A ship without a HUD, with round turning numbers, and the given control objects.
std::string controlsScene(const std::string& controls) {
    // `controls` is spliced in after the ship, so it has to start with a comma. A mass of 1, no
    // angular drag and a very high limit on angular velocity keep the yaw of one step equal to
    // what yawOf computes, and the frozen axes leave yaw as the only rotation.
    return R"({"scene": "level1", "objects": [
        {"name": "camera", "position": [0, 5, -10], "camera": {"main": true}},
        {"name": "ship", "tag": "ship1",
         "rigidbody": {"mass": 1, "angularDrag": 0, "maxAngularVelocity": 1000,
                       "freezePosition": [false, true, false], "freezeRotation": [true, false, true]},
         "audio": [{"clip": "thrust"}],
         "scripts": [{"type": "Ship", "thrustTurnPower": 1000, "thrustPower": 10, "gunPower": 1,
                      "beamPrefab": "template:beam", "beamPos": "@ship/muzzle", "beamPos2": "@ship/muzzle",
                      "boostersPrefab": "template:boosters", "boostersPos": "@ship/muzzle",
                      "shotSound": "sound:shot", "isOnCration": false}],
         "children": [{"name": "muzzle", "position": [0, 0, 1]}]})" +
           controls + "]}";
}

// Runs the ship together with whichever control objects a test adds, and reads the effect on the
// ship: its yaw, its beams and its thrust sound.
class ControlsTest : public testing::Test {
protected:
    void load(const std::string& controls, int storedXorY = 0) {
        scene = makeTestScene();
        // Preferences are set before the scene loads, so scripts that read them while starting
        // find them. The frame at the end lets the scripts start before the test acts.
        scene->prefs().setInt("selectedShip", 1);
        scene->prefs().setInt("XorY", storedXorY);
        loadTestScene(*scene, controlsScene(controls));
        ship = scene->find("ship")->getScript<Ship>();
        frame();
    }
    void frame(float dt = kControlsStep) {
        scene->input().beginFrame();
        scene->runFrame(dt);
    }
    // Reports one touch change and runs the frame that sees it. The touch is set after beginFrame
    // so that its phase belongs to this frame.
    void touch(int finger, TouchPhase phase, Vec2 at, float dt = kControlsStep) {
        scene->input().beginFrame();
        scene->input().setTouch(finger, phase, at);
        scene->runFrame(dt);
    }
    float yawDegrees() const {
        const float y = ship->object().eulerAngles().y;
        // Maps 0 to 360 onto −180 to 180, so a left turn comes out negative: 350 becomes −10.
        return y > 180.0f ? y - 360.0f : y;
    }
    // The yaw a turn amount gives over one physics step, in degrees.
    static float yawOf(float amount) {
        // One factor of the step turns the push into angular velocity and the other turns that
        // into an angle. For 0.35: 1000 × 0.35 × 0.02 × 0.02 = 0.14 rad, about 8 degrees.
        return glm::degrees(kTurnPower * amount * kControlsStep * kControlsStep);
    }
    int beams() const { return int(scene->findAllWithTag("beam").size()); }
    template <class T> Json field(const char* object, const char* name) const {
        // Assumes that the object exists and carries the script; neither is checked.
        const T* s = scene->find(object)->getScript<T>();
        return s->scriptClass().findField(name)->value(*s);
    }

    std::unique_ptr<Scene> scene;
    Ship* ship = nullptr;
};

const std::string kButtons = R"(, {"name": "buttons", "scripts": [{"type": "Buttons"}]})";

TEST_F(ControlsTest, TiltSteersAlongTheStoredAxisOutsideTheDeadZone) {
    struct Case {
        int storedXorY;
        Vec3 reading;
        float expectedTurn; // TurnRight amount; negative for TurnLeft
    };
    // With 2 stored the y reading steers, and with 0, 1 or 3 the x reading does. So 0.35 on x
    // gives no turn in the first row but a full one in the third, while 0.1 falls in the dead
    // zone.
    const Case cases[] = {
        {2, {0.35f, 0.0f, -0.9f}, 0.0f}, {2, {0.0f, 0.35f, -0.9f}, 0.35f},  {1, {0.35f, 0.9f, 0.0f}, 0.35f},
        {0, {0.35f, 0.9f, 0.0f}, 0.35f}, {3, {-0.35f, 0.0f, 0.0f}, -0.35f}, {1, {0.1f, 0.0f, 0.0f}, 0.0f},
        {1, {-0.1f, 0.0f, 0.0f}, 0.0f},  {2, {0.0f, -0.35f, 0.0f}, -0.35f},
    };
    for (const Case& c : cases) {
        load(kButtons, c.storedXorY);
        scene->input().setAcceleration(c.reading);
        frame(); // the turn is requested here and acts at the next physics step
        const float before = yawDegrees();
        // Level again, so the next frame carries out the turn already requested without asking for
        // another.
        scene->input().setAcceleration(Vec3(0, 0, -1));
        frame();
        EXPECT_NEAR(yawDegrees() - before, yawOf(c.expectedTurn), 1e-3f)
            << "XorY " << c.storedXorY << ", reading " << c.reading.x << ", " << c.reading.y;
    }
}

TEST_F(ControlsTest, ButtonRequestsAreOneShotAndGameOverPassesOnlyThem) {
    load(kButtons);
    Buttons& buttons = *scene->find("buttons")->getScript<Buttons>();
    frame(0.25f); // the ship's first cool-down runs out
    // Two requests before one frame give a single beam: the request is a flag, not a counter, and
    // the frame that uses it clears it.
    buttons.Fire();
    buttons.Fire();
    frame(0.25f);
    EXPECT_EQ(beams(), 1);
    frame(0.25f);
    EXPECT_EQ(beams(), 1);
    EXPECT_FALSE(buttons.fire);

    // Level over: the pending request still goes through, then nothing reacts to Escape, tilt or the
    // empty screen.
    ship->SpeedUp();
    ship->isGameOver = true;
    buttons.Fire();
    scene->input().setKey("Escape", true);
    scene->input().setAcceleration(Vec3(0.5f, 0.0f, -0.8f));
    const float before = yawDegrees();
    frame(0.25f);
    // A second frame shows that the request was used up: the total stays at 2, one beam from
    // before the end of the level and one after it.
    frame(0.25f);
    EXPECT_EQ(beams(), 2);
    EXPECT_FLOAT_EQ(yawDegrees(), before);
    // On an empty screen the sound would normally be paused, as the next test shows; after the end
    // of the level it is left playing.
    EXPECT_TRUE(ship->object().audioSource(0)->isPlaying());
    // The single entry is the load of the test scene itself, so Escape went nowhere.
    EXPECT_EQ(scene->sceneLoads().size(), 1u);
}

TEST_F(ControlsTest, EscapeLeavesForTheLevelSelectAndAnEmptyScreenPausesTheThrustSound) {
    load(kButtons);
    // Starts the thrust sound directly; with no finger on the screen the next frame has to pause
    // it.
    ship->SpeedUp();
    frame();
    EXPECT_FALSE(ship->object().audioSource(0)->isPlaying());

    // Thrust held on the keyboard keeps its sound.
    ship->keyThrust = "Up";
    scene->input().setKey("Up", true);
    frame();
    frame();
    EXPECT_TRUE(ship->object().audioSource(0)->isPlaying());

    scene->input().beginFrame();
    scene->input().setKey("Escape", true);
    scene->runFrame(kControlsStep);
    // The scene is replaced within the same frame, so `ship` must not be used after this point.
    EXPECT_EQ(scene->sceneName(), "sections");
}

// A joystick at rest at (0.15, 0.15) of a 1280 x 720 screen, with a label and a control 0.2 of the
// screen height across.
const std::string kStick = R"(, {"name": "stick", "position": [0.15, 0.15, 0.5], "uiText": {"text": ""},
    "ui": {"size": [0.2, 0.2]}, "scripts": [{"type": "Joystick"}]})";
// The resting place in pixels: 0.15 × 1280 = 192 and 0.15 × 720 = 108.
const Vec2 kStickCentre(192, 108);

TEST_F(ControlsTest, TheKnobFollowsItsFingerInsideItsBoxTurnsByTheMovementAndReturnsOnLift) {
    load(kStick);
    SceneObject& stick = *scene->find("stick");
    Joystick& js = *stick.getScript<Joystick>();
    touch(3, TouchPhase::Began, kStickCentre);
    // The stick remembers a position in the list of touches, not the finger's id: finger 3 is the
    // only touch, so it is at 0.
    EXPECT_EQ(js.touch2Watch, 0);

    touch(3, TouchPhase::Moved, Vec2(640, 360));
    const Vec3 dragged = stick.position();
    // The finger is at the middle of the screen, 0.5 in both directions, but the knob stops at
    // 0.2, which is 0.05 from its rest position.
    EXPECT_FLOAT_EQ(dragged.x, 0.2f);
    EXPECT_FLOAT_EQ(dragged.y, 0.2f);
    EXPECT_FLOAT_EQ(dragged.z, 0.0f);
    EXPECT_FLOAT_EQ(field<Joystick>("stick", "movingX").get<float>(),
                    (640.0f - 192.0f) * 10.0f * kControlsStep);
    // 10 px to the left: a turn of -2, seen at the next physics step.
    touch(3, TouchPhase::Moved, Vec2(630, 360));
    // The movement since the last frame times 10 times the frame time: −10 × 10 × 0.02 = −2. The
    // longer drag before it gave 448 × 10 × 0.02 = 89.6.
    const float turn = -10.0f * 10.0f * kControlsStep;
    EXPECT_FLOAT_EQ(field<Joystick>("stick", "movingX").get<float>(), turn);
    float before = yawDegrees();
    // This frame does two things: physics carries out the turn requested in the frame before, and
    // the unmoved finger sets the next turn to 0.
    touch(3, TouchPhase::Stationary, Vec2(630, 360));
    EXPECT_NEAR(yawDegrees() - before, yawOf(turn), 1e-2f);
    // Held still: a turn of 0.
    EXPECT_FLOAT_EQ(field<Joystick>("stick", "movingX").get<float>(), 0.0f);
    before = yawDegrees();
    frame();
    EXPECT_FLOAT_EQ(yawDegrees(), before);

    touch(3, TouchPhase::Ended, Vec2(630, 360));
    // Lifting restores the whole rest position, including the depth of 0.5 that the drag had set
    // to 0.
    EXPECT_EQ(stick.position(), Vec3(0.15f, 0.15f, 0.5f));
    EXPECT_EQ(js.touch2Watch, TouchLogic::kNoTouch);
}

TEST_F(ControlsTest, AStickTakesOnlyAFingerThatComesDownOnIt) {
    load(kStick);
    Joystick& js = *scene->find("stick")->getScript<Joystick>();
    touch(1, TouchPhase::Began, Vec2(1100, 100));
    EXPECT_EQ(js.touch2Watch, TouchLogic::kNoTouch);
    touch(2, TouchPhase::Began, kStickCentre);
    // The first finger is still down and holds place 0, so the one on the stick is at 1.
    EXPECT_EQ(js.touch2Watch, 1);
    // The other finger lifting closes the list up, but no TouchManager lists this stick: it keeps 1.
    touch(1, TouchPhase::Ended, Vec2(1100, 100));
    EXPECT_EQ(js.touch2Watch, 1);
}

TEST_F(ControlsTest, AFireStickFiresFromTheFrameAfterTouchDown) {
    load(R"(, {"name": "fire", "position": [0.8, 0.2, 0], "uiText": {"text": ""},
               "scripts": [{"type": "Joystick", "joystickType": "fire"}]})");
    frame(0.25f);
    // Frames of 0.25 s outlast the ship's cool-down, so every frame that asks for a shot gets one
    // and the beams count the requests.
    touch(1, TouchPhase::Began, Vec2(1000, 150), 0.25f);
    EXPECT_EQ(beams(), 0);
    frame(0.25f);
    EXPECT_EQ(beams(), 1);
    frame(0.25f);
    EXPECT_EQ(beams(), 2);
}

TEST_F(ControlsTest, AHeldControlFiresAndThrustsEveryFrameUntilLetGo) {
    load(R"(, {"name": "fire", "position": [0.8, 0.2, 0], "ui": {"size": [0.2, 0.2]},
               "scripts": [{"type": "FireController", "fireButton": true, "speedButton": true}]})");
    frame(0.25f);
    // The control's centre in pixels, (1024, 144), so the touch is well inside its area.
    const Vec2 onIt(0.8f * 1280, 0.2f * 720);
    touch(4, TouchPhase::Began, onIt, 0.25f);
    // Unlike the fire stick above, this control fires in the very frame the finger comes down.
    EXPECT_EQ(beams(), 1);
    EXPECT_TRUE(ship->object().audioSource(0)->isPlaying());
    frame(0.25f);
    EXPECT_EQ(beams(), 2);
    touch(4, TouchPhase::Ended, onIt, 0.25f);
    frame(0.25f);
    EXPECT_EQ(beams(), 2);

    // The finger comes down on the control as before, but once the level is over neither that
    // frame nor the next adds a beam.
    ship->isGameOver = true;
    touch(5, TouchPhase::Began, onIt, 0.25f);
    frame(0.25f);
    EXPECT_EQ(beams(), 2);
}

} // namespace
