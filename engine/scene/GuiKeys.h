#pragma once
// The keys and gamepad buttons that drive the GUI, read from a frame's input. Gamepad buttons arrive
// as keys (SdlDevices): the d-pad as the arrow keys, A as "Space", Start and Back as "Escape", and each
// button and stick direction under its own name as well ("Gamepad B", "Gamepad Stick Left").
//   focus up, down, left, right   arrow keys, d-pad, left stick
//   next, previous                Tab, Shift+Tab
//   press the focused button      Return, keypad Enter, Space, gamepad A
//   back                          Escape, gamepad B (and Start or Back)
#include "engine/core/Math.h"
#include "engine/gui/GuiTypes.h"

class Input;

// Going back wins over a move in the same frame: gamepad B also holds "Up" for the ship.
GuiInput guiInputFrom(const Input& input, Vec2 screenSize);
