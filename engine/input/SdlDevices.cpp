/*
 * Turns SDL's gamepad events and motion sensors into keys and a tilt reading on Input. handle
 * follows pads as they come and go and stores what each one holds; a change there recomputes the
 * affected key across all pads, so one pad's release does not lift a key another still holds.
 * update then picks a single tilt source from the stored stick positions and the sensors, so it
 * should run after the frame's events. If SDL's subsystems fail to start, the object stays usable
 * with no pads and no SDL accelerometer.
 */
#include "engine/input/SdlDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace {

// Triggers press and release at this one level: a raw 16384 reads just above 0.5 and is down,
// 16383 just below and is up.
constexpr float kTriggerDown = 0.5f;
// The left stick counts as pushed in a direction past half its travel, and as let go below 0.3, so a
// stick resting near the middle of that range does not flicker.
constexpr float kStickPushed = 0.5f;
constexpr float kStickReleased = 0.3f;

// The key of each gamepad input's own name, in the order of GamepadMap::Input, and of the stick's
// directions, in the order of SdlDevices::StickDirection.
constexpr const char* kPadNames[GamepadMap::kInputs] = {
    "Gamepad A",    "Gamepad B",    "Gamepad Back",  "Gamepad Start",        "Gamepad Up",
    "Gamepad Down", "Gamepad Left", "Gamepad Right", "Gamepad Left Trigger", "Gamepad Right Trigger"};
constexpr const char* kStickNames[4] = {"Gamepad Stick Up", "Gamepad Stick Down", "Gamepad Stick Left",
                                        "Gamepad Stick Right"};

// SDL's reading points away from the earth in m/s^2, while Input wants gravity's direction in
// units of gravity. A device lying flat reads about (0, 0, 9.81) and becomes (0, 0, -1).
Vec3 fromSdlAcceleration(const float metresPerSecond2[3]) {
    return -Vec3(metresPerSecond2[0], metresPerSecond2[1], metresPerSecond2[2]) / SDL_STANDARD_GRAVITY;
}

float axisValue(Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 is slightly below -1, so it is clamped.
    return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
}

// The gamepad buttons that act as keys.
struct ButtonInput {
    SDL_GameControllerButton button;
    GamepadMap::Input input;
};
// The triggers are absent because SDL reports them as axes, which handle treats separately.
constexpr ButtonInput kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, GamepadMap::kA},
    {SDL_CONTROLLER_BUTTON_B, GamepadMap::kB},
    {SDL_CONTROLLER_BUTTON_BACK, GamepadMap::kBack},
    {SDL_CONTROLLER_BUTTON_START, GamepadMap::kStart},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadMap::kUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadMap::kDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadMap::kLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadMap::kRight},
};

} // namespace

SdlDevices::SdlDevices(GamepadMap map) : map_(std::move(map)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::warning(std::string("no gamepads or motion sensors (") + SDL_GetError() + ")");
        return;
    }
    subsystems_ = true;
    // Takes the first accelerometer that opens; one that fails leaves the pointer null and the
    // search goes on. Pads are not opened here, since SDL also sends a device-added event for
    // those already plugged in.
    for (int i = 0; i < SDL_NumSensors() && accelerometer_ == nullptr; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
}

namespace {

// A file that is not there is skipped quietly when `mayBeMissing`.
void addMappings(const std::string& file, bool mayBeMissing) {
    SDL_RWops* const in = SDL_RWFromFile(file.c_str(), "rb");
    // Only an absent file is passed over; one that exists but cannot be opened still gives a
    // warning.
    if (in == nullptr && mayBeMissing && errno == ENOENT) return;
    // The 1 makes SDL close the stream, so it is not closed here. The -1 sends a failed open down
    // the same path as a failed read.
    const int added = in == nullptr ? -1 : SDL_GameControllerAddMappingsFromRW(in, 1);
    if (added < 0)
        Log::warning("gamepad mappings: cannot read " + file + " (" + SDL_GetError() + ")");
    else
        Log::info("gamepad mappings: read " + file + " (" + std::to_string(added) +
                  " pads not known before)");
}

} // namespace

void SdlDevices::loadMappings(const std::string& configFolder) const {
    if (!subsystems_) return;
    if (!configFolder.empty()) addMappings(configFolder + "/" + kMappingsFile, true);
    // SDL read this file as it started, before the config folder's; read again, it wins over that.
    const char* named = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
    // Unlike the config folder's file, this one was named explicitly, so its absence is worth a
    // warning.
    if (named != nullptr && named[0] != '\0') addMappings(named, false);
}

SdlDevices::~SdlDevices() {
    // Pads and sensor are closed while their subsystem still runs; quitting it first would leave
    // their handles invalid.
    for (const Pad& pad : pads_)
        SDL_GameControllerClose(pad.controller);
    if (accelerometer_ != nullptr) SDL_SensorClose(accelerometer_);
    if (subsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// The pointer is good only until a pad is added to or erased from the list.
SdlDevices::Pad* SdlDevices::findPad(int32_t instanceId) {
    const auto it = std::find_if(pads_.begin(), pads_.end(),
                                 [instanceId](const Pad& p) { return p.instanceId == instanceId; });
    return it == pads_.end() ? nullptr : &*it;
}

void SdlDevices::open(int deviceIndex) {
    SDL_GameController* const controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::warning(std::string("a gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Opening a pad that is already open hands back the same controller with one more reference.
    // Closing drops just that reference, so the listed pad keeps working.
    if (findPad(id) != nullptr) {
        SDL_GameControllerClose(controller);
        return;
    }
    // A pad's accelerometer delivers data only once enabled, so having one is not enough to count.
    const bool accel = SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) == SDL_TRUE &&
                       SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    pads_.push_back(Pad{controller, id, {}, 0.0f, accel, {}});
    Log::info(std::string("gamepad connected: ") + SDL_GameControllerName(controller));
}

void SdlDevices::close(int32_t instanceId, Input& input) {
    Pad* const pad = findPad(instanceId);
    if (pad == nullptr) return;
    SDL_GameControllerClose(pad->controller);
    // Erased before the keys are recomputed, so its held inputs no longer count: unplugging a pad
    // with A down releases that key unless another pad holds it. `pad` must not be used after
    // this.
    pads_.erase(pads_.begin() + (pad - pads_.data()));
    for (int i = 0; i < GamepadMap::kInputs; ++i)
        syncKey(GamepadMap::Input(i), input);
    for (int i = 0; i < 4; ++i)
        syncStick(StickDirection(i), input);
}

void SdlDevices::setHeld(Pad& pad, GamepadMap::Input which, bool down, Input& input) {
    // Axis events keep coming while a trigger travels; going from 0.6 to 0.8 changes nothing and
    // stops here.
    if (pad.held[which] == down) return;
    pad.held[which] = down;
    syncKey(which, input);
}

void SdlDevices::syncKey(GamepadMap::Input which, Input& input) const {
    const bool named =
        std::any_of(pads_.begin(), pads_.end(), [which](const Pad& pad) { return pad.held[which]; });
    if (named != input.getKey(kPadNames[which])) input.setKey(kPadNames[which], named);
    const std::string& key = map_.keys[which];
    if (key.empty()) return;
    bool held = false;
    // Several inputs may share a key, on one pad or on several. With A and the right trigger both
    // mapped to "Space", letting go of A keeps it down while the trigger is held.
    for (const Pad& pad : pads_)
        for (int i = 0; i < GamepadMap::kInputs; ++i)
            held = held || (pad.held[i] && key == map_.keys[i]);
    if (held != input.getKey(key)) input.setKey(key, held);
}

void SdlDevices::setStick(Pad& pad, StickDirection negative, StickDirection positive, float value,
                          Input& input) {
    // One axis serves two opposite directions, each measured as a positive push its own way. From
    // rest 0.4 is no push, but after 0.6 it still counts, until the value falls to 0.3 or below. A
    // flick from -0.8 to 0.8 releases the negative direction before pressing the positive one.
    for (const auto& [which, along] : {std::pair(negative, -value), std::pair(positive, value)}) {
        const bool pushed = along > (pad.stick[which] ? kStickReleased : kStickPushed);
        if (pushed == pad.stick[which]) continue;
        pad.stick[which] = pushed;
        syncStick(which, input);
    }
}

void SdlDevices::syncStick(StickDirection which, Input& input) const {
    const bool pushed =
        std::any_of(pads_.begin(), pads_.end(), [which](const Pad& pad) { return pad.stick[which]; });
    if (pushed != input.getKey(kStickNames[which])) input.setKey(kStickNames[which], pushed);
}

void SdlDevices::handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
    // This event carries a device index, while the others handled here carry the instance id that
    // findPad looks for.
    case SDL_CONTROLLERDEVICEADDED:
        open(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(event.cdevice.which, input);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* const pad = findPad(event.cbutton.which);
        if (pad == nullptr) break;
        for (const ButtonInput& b : kButtons)
            if (b.button == event.cbutton.button)
                setHeld(*pad, b.input, event.type == SDL_CONTROLLERBUTTONDOWN, input);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* const pad = findPad(event.caxis.which);
        if (pad == nullptr) break;
        const float value = axisValue(event.caxis.value);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            pad->stickX = value;
            setStick(*pad, kStickLeft, kStickRight, value, input);
        }
        // SDL's y axis grows downwards, so up is the negative direction.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) setStick(*pad, kStickUp, kStickDown, value, input);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
            setHeld(*pad, GamepadMap::kLeftTrigger, value > kTriggerDown, input);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            setHeld(*pad, GamepadMap::kRightTrigger, value > kTriggerDown, input);
        break;
    }
    default:
        break;
    }
}

// Sources are tried in a fixed order: a pushed stick, the device's accelerometer, the browser's
// motion, a pad's accelerometer, then the level reading for a centred stick. A sensor that fails
// to deliver falls through to the next, and with no source left the previous acceleration stays.
void SdlDevices::update(Input& input) const {
    float motionData[3] = {0.0f, 0.0f, 0.0f};
    const bool motion = motion_.read(motionData);
    const bool padSensor =
        std::any_of(pads_.begin(), pads_.end(), [](const Pad& pad) { return pad.hasAccelerometer; });
    // Set before the early returns below, so it stays right while a stick supplies the reading.
    // The stick itself is no sensor.
    input.setTiltSensor(accelerometer_ != nullptr || motion || padSensor);
    input.setGamepadCount(int(pads_.size()));
    const std::optional<GamepadMap::StickTilt>& stick = map_.stickTilt;
    for (const Pad& pad : pads_) {
        // With fullTilt 0.5 and a level of (0, 0, -1), a stick at 0.6 reads (0.3, 0, -1). A dead
        // zone of 0 lets even a centred stick pass, so the sensors are then not consulted while a
        // pad is connected.
        if (stick && std::fabs(pad.stickX) >= stick->deadZone) {
            input.setAcceleration(Vec3(stick->fullTilt * pad.stickX, stick->level.y, stick->level.z));
            return;
        }
    }
    float data[3] = {0.0f, 0.0f, 0.0f};
    if (accelerometer_ != nullptr && SDL_SensorGetData(accelerometer_, data, 3) == 0) {
        input.setAcceleration(fromSdlAcceleration(data));
        return;
    }
    if (motion) {
        input.setAcceleration(fromSdlAcceleration(motionData));
        return;
    }
    for (const Pad& pad : pads_) {
        if (pad.hasAccelerometer &&
            SDL_GameControllerGetSensorData(pad.controller, SDL_SENSOR_ACCEL, data, 3) == 0) {
            input.setAcceleration(fromSdlAcceleration(data));
            return;
        }
    }
    // A centred stick is the level reading, so a stick let go stops steering.
    if (stick && !pads_.empty()) input.setAcceleration(stick->level);
}
