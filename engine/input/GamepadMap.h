#pragma once
// What a gamepad means to the game, which hands it to the engine: the key each of its inputs holds, and
// whether its left stick stands in for a tilt sensor. An empty map makes a gamepad do nothing.
#include <array>
#include <optional>
#include <string>

#include "engine/core/Math.h"

struct GamepadMap {
    // The gamepad inputs that can act as keys.
    enum Input { kA, kB, kBack, kStart, kUp, kDown, kLeft, kRight, kLeftTrigger, kRightTrigger, kInputs };
    // The key name each input holds while it is down (a trigger past half way); "" for none.
    std::array<std::string, kInputs> keys;

    // The left stick as a tilt reading, in units of gravity. Past `deadZone` of its travel it reads
    // `level` with x = `fullTilt` times the stick's x; centred, on a gamepad with nothing better to
    // read, it reads `level`, so a stick let go stops steering.
    struct StickTilt {
        float deadZone = 0.0f;
        float fullTilt = 0.0f;
        Vec3 level{0.0f, 0.0f, -1.0f};
    };
    std::optional<StickTilt> stickTilt;
};
