#pragma once
// What the game tells the engine about itself: the scene it starts in, its title and folders, its
// autopilot, and what a gamepad means in it.
#include "engine/app/App.h"

AppConfig gameConfig();
