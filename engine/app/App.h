#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/GamepadMap.h"

// The prospector executable: parses the command line and runs headless or in a window.
// Exit status: 0 done, 1 a scene or file could not be used, 2 bad command line.
// What the game gives the app beyond its registered scripts.
// The engine names none of these itself.
struct AppConfig {
    // Under --autopilot the script of this type is attached to the object named `autopilotShip` that
    // carries a script of type `autopilotCarrier`; empty: the build has no autopilot.
    std::string autopilotScript;
    std::string autopilotShip;
    std::string autopilotCarrier;
    // The scene a run starts in where --scene names none; empty: --scene is needed.
    std::string firstScene;
    // The window's title.
    std::string title;
    // The per-user data folder keeping progress and settings is SDL's for these two names; the
    // installed data is share/<application> (beside the executable's folder or in the install prefix).
    // Without an application name progress is kept in memory only.
    std::string organisation;
    std::string application;
    // What a gamepad's buttons and stick mean to the game; empty: a gamepad does nothing.
    GamepadMap gamepad;
    // The desktop entry's id, which the window carries as its class so that the desktop matches the
    // window to the entry and its icon; empty: SDL's default (the executable's name).
    std::string appId;
    // The window's icon, a PNG file's bytes; empty: none.
    std::span<const unsigned char> windowIcon;
    // Runs of these scenes played in a window are recorded (and with --record, headless too).
    std::vector<std::string> recordedScenes;
    // The game's words for the engine's notices in the player's language, given the English text;
    // empty: English.
    std::function<std::string(std::string_view)> words;
};

class App {
public:
    static int run(const std::vector<std::string>& args, const AppConfig& config = {});
};
