#pragma once
// Gamepads and motion sensors through SDL, fed into the Input state of a windowed run.
//
// Gamepads (SDL_GameController, SDL's mapping database, plugged in and out at any time) reach the game
// as the keys its GamepadMap names. A key stays held while any gamepad input mapped to it is held (a
// trigger past half way). Every input is also a key of its own name, whatever the map says ("Gamepad A"
// to "Gamepad Right Trigger"), and the left stick pushed past half way is "Gamepad Stick Up", "Down",
// "Left" or "Right": the GUI's focus reads those.
//
// Mappings (which button of a pad is A, which axis its left stick), later ones winning for the same pad:
// SDL's built-in database, SDL_GAMECONTROLLERCONFIG (mapping lines), "gamecontrollerdb.txt" in the
// player's config folder, then the file SDL_GAMECONTROLLERCONFIG_FILE names (loadMappings).
//
// Tilt, in units of gravity with the game's axes (a device lying flat, screen up, reads (0, 0, -1);
// tilting its right edge down makes x positive, its top edge down makes y positive). SDL reports
// m/s^2 pointing away from the earth in the device's natural orientation (x right, y up, z out of the
// screen), so a reading is -SDL / SDL_STANDARD_GRAVITY; the axes do not follow the screen's rotation,
// which calibration accounts for. The sources, first one that applies:
//   1. where the map makes the left stick a tilt, a gamepad's stick past its dead zone;
//   2. the device's accelerometer (phones and tablets; in a browser, its device motion events);
//   3. the accelerometer of a gamepad with motion sensors;
//   4. where the map makes the left stick a tilt, a gamepad whose stick is centred: the map's level;
//   5. none: the Input's reading is left as it is ((0, 0, -1) unless scripted).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/DeviceMotion.h"
#include "engine/input/GamepadMap.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;
class Input;

class SdlDevices {
public:
    // Opens the gamepad and sensor subsystems and the device's accelerometer; without them the game
    // goes on with keys and touches (one warning).
    explicit SdlDevices(GamepadMap map);
    ~SdlDevices();
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    static constexpr const char* kMappingsFile = "gamecontrollerdb.txt";
    // Adds the mappings of kMappingsFile in `configFolder` (if there is one; an empty folder: none) and
    // of SDL_GAMECONTROLLERCONFIG_FILE, each logged; a file that cannot be read gets a warning.
    void loadMappings(const std::string& configFolder) const;

    // Gamepads coming and going, buttons and triggers.
    void handle(const SDL_Event& event, Input& input);
    // After a frame's events: the tilt reading from the first source that applies, and whether a tilt
    // sensor is there at all (a device's or a gamepad's accelerometer, or device motion; a stick is none).
    void update(Input& input) const;

    size_t gamepadCount() const { return pads_.size(); }

private:
    struct Pad {
        _SDL_GameController* controller;
        int32_t instanceId;
        std::array<bool, GamepadMap::kInputs> held;
        float stickX;
        bool hasAccelerometer;
        // The left stick pushed up, down, left, right (StickDirection order).
        std::array<bool, 4> stick;
    };
    enum StickDirection { kStickUp, kStickDown, kStickLeft, kStickRight };

    Pad* findPad(int32_t instanceId);
    void open(int deviceIndex);
    void close(int32_t instanceId, Input& input);
    void setHeld(Pad& pad, GamepadMap::Input which, bool down, Input& input);
    // Sets the key of one gamepad input, and the key of its own name, from every pad's state.
    void syncKey(GamepadMap::Input which, Input& input) const;
    void setStick(Pad& pad, StickDirection negative, StickDirection positive, float value, Input& input);
    void syncStick(StickDirection which, Input& input) const;

    GamepadMap map_;
    bool subsystems_ = false;
    _SDL_Sensor* accelerometer_ = nullptr;
    DeviceMotion motion_;
    std::vector<Pad> pads_;
};
