/*
 * Lets the player steer an object by tilt and picks which device axis to store. The last three
 * counted trigger hits vote through XorY; when the hits run out, frameStep calls decide, which
 * stores an axis or, on a tie, loads the calibration scene. decide also clears notCalibrated,
 * which guiPass takes as the sign to start the delayed return to the entrance scene. Without a
 * tilt sensor no votes are taken, and the player leaves by the button or the back action.
 */
#include "caliration.h"

#include <algorithm>
#include <string>

#include "MenuGui.h"
#include "ProgressKeys.h"
#include "Singleton_Classes/Manager.h"
#include "engine/audio/Audio.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/ObjectDesc.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(caliration);

namespace {

constexpr float kTrackHalfWidth = 15.0f;
constexpr float kTiltGain = 15.0f;
// An axis reading strictly inside this window (units of gravity) is near level.
constexpr float kLevelWindow = 0.5f;
constexpr float kExplosionScale = 0.25f;
constexpr int kStoreX = 1;
constexpr int kStoreY = 2;

bool nearLevel(float reading) {
    return reading > -kLevelWindow && reading < kLevelWindow;
}

// Instance gives nullptr once a Manager has been destroyed, so this throws instead of
// dereferencing it.
std::string text(std::string_view id) {
    Manager* const words = Manager::Instance();
    if (words == nullptr) throw MissingReference("the text table is gone");
    return std::string(words->getString(id));
}

} // namespace

void caliration::describe(FieldTable<caliration>& t) {
    t.field("background", &caliration::background)
        .field("calibrateStyle", &caliration::calibrateStyle)
        .field("target", &caliration::target)
        .field("explosion", &caliration::explosion)
        .field("ExpSound", &caliration::ExpSound)
        .field("btnStyle", &caliration::btnStyle)
        .readOnly("timesHitLeft", &caliration::timesHitLeft)
        .field("XorY", &caliration::XorY)
        .readOnly("notCalibrated", &caliration::notCalibrated)
        .readOnly("cBtnsWidth", &caliration::cBtnsWidth)
        .readOnly("cBtnHeight", &caliration::cBtnHeight)
        .readOnly("cSpaces", &caliration::cSpaces)
        .message("OnScreenResized", &caliration::setSizes);
}

Routine caliration::loadMain() {
    co_await wait(4.0f);
    scene().loadScene("entrance");
}

void caliration::sceneStart() {
    setSizes();
    // Templates are fresh at every scene load, so this quarters the explosion once per visit.
    ObjectDesc& blast = scene().assets().editTemplate(explosion.name);
    blast.scale *= kExplosionScale;
}

// Also run on OnScreenResized; a 1280 by 720 screen gives a spacing of 24, a button width of 320
// and a button height of 72.
void caliration::setSizes() {
    const float w = scene().screenSize().x;
    const float h = scene().screenSize().y;
    btnStyle->fontSize = fontSizeFor(0.05f, scene().screenSize());
    cSpaces = 0.01875f * w;
    cBtnsWidth = 0.25f * w;
    cBtnHeight = 0.1f * h;
    calibrateStyle->fontSize = fontSizeFor(0.04f, scene().screenSize());
}

// The clamp keeps x within -15 to 15, so a step of 6 from 12 ends at 15, not 18.
void caliration::moveBy(float dx) {
    Vec3 p = object().position();
    p.x = std::clamp(p.x + dx, -kTrackHalfWidth, kTrackHalfWidth);
    object().setPosition(p);
}

void caliration::frameStep() {
    if (input().getKey("Right")) moveBy(1.0f);
    if (input().getKey("Left")) moveBy(-1.0f);
    const Vec3 tilt = input().acceleration();
    // An axis tilted out of the window moves nothing; a reading of 0.4 moves 6 units in one frame
    // step, and both axes can add up.
    if (nearLevel(tilt.y)) moveBy(kTiltGain * tilt.y);
    if (nearLevel(tilt.x)) moveBy(kTiltGain * tilt.x);
    object().lookAt(target->position());
    if (notCalibrated && timesHitLeft <= 0 && input().hasTiltSensor()) decide();
}

void caliration::decide() {
    notCalibrated = false;
    // With XorY starting at 0, three hits with only y near level leave -3, which stores 2; three
    // with only x near level leave 3, which stores 1.
    if (XorY < 0)
        prefs().setInt(ProgressKeys::kXorY, kStoreY);
    else if (XorY > 0)
        prefs().setInt(ProgressKeys::kXorY, kStoreX);
    else
        scene().loadScene("calibration");
}

// Without a tilt sensor both axes read level at every hit, so nothing is counted: every round would tie.
void caliration::triggerEntered(SceneObject&) {
    if (!input().hasTiltSensor()) return;
    if (timesHitLeft >= 1 && timesHitLeft <= 3) {
        const Vec3 p = object().position();
        spawn(explosion, Vec3(0.0f, p.y, p.z), object().rotation());
        audio().playOneShot(ExpSound, mainCameraPosition());
        const Vec3 tilt = input().acceleration();
        // When both axes are near level, or neither is, XorY ends the hit as it was.
        if (nearLevel(tilt.y)) --XorY;
        if (nearLevel(tilt.x)) ++XorY;
    }
    // Hits above 3 count down without voting, and the count can pass below zero, hence the tests
    // for zero or less.
    --timesHitLeft;
}

void caliration::guiPass() {
    // The leaving flag keeps later passes from starting loadMain again while its wait runs.
    if (!notCalibrated && !leaving) {
        leaving = true;
        startRoutine(loadMain());
    }
    const int w = gui().screenWidth();
    const int h = gui().screenHeight();
    const float third = float(w / 3);
    // The frame goes first and the instruction over it, so the player can read it.
    gui().drawTexture(Rect{0, 0, float(w), float(h)}, background);
    calibrateStyle->fontSize /= 2;
    const bool sensor = input().hasTiltSensor();
    gui().label(Rect{third, float(h / 5), third, float(h / 4)},
                text(sensor ? "Tile Your Device to Move the Ship!" : "No tilt sensor was found."),
                calibrateStyle);
    calibrateStyle->fontSize *= 2;
    if (sensor && timesHitLeft <= 3) {
        const std::string count = timesHitLeft <= 0 ? text("Calibrated") : std::to_string(timesHitLeft);
        gui().label(Rect{third, float(h / 3), third, float(h / 3)}, count, calibrateStyle);
    }
    gui().setDefaultFocus();
    if (gui().button(Rect{cSpaces, float(h) - cBtnHeight, cBtnsWidth, cBtnHeight}, " " + text("Main"),
                     btnStyle) ||
        gui().takeBack()) {
        // Leaving before a decision stores the x axis; a choice already stored by decide stays.
        if (notCalibrated) prefs().setInt(ProgressKeys::kXorY, kStoreX);
        scene().loadScene("entrance");
    }
}
