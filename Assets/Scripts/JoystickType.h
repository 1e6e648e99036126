#pragma once
#include "engine/scene/FieldTraits.h"

// What a Joystick control does with the finger it follows.
enum class JoystickType : int {
    joystick = 0,   // turns the ship by the finger's sideways movement and moves the knob
    speedup = 1,    // thrusts
    fire = 2,       // fires
    background = 3, // does nothing
};

template <> struct EnumNames<JoystickType> {
    static constexpr const char* names[] = {"joystick", "speedup", "fire", "background"};
};
