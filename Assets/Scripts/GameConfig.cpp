#include "GameConfig.h"

#include "MenuGui.h"
#include "Tags.h"

AppConfig gameConfig() {
    AppConfig config;
    // The game's own pilot flies the ship the level spawns under --autopilot.
    config.autopilotScript = "Autopilot";
    config.autopilotShip = Tags::kShipName;
    config.autopilotCarrier = "Ship";
    config.firstScene = "entrance";
    // The runs of the four levels are recorded (docs/REPLAYS.md).
    config.recordedScenes = {"level1", "level2", "level3", "level4"};
    config.title = "Star Prospector";
    config.organisation = "StarProspector";
    config.application = "prospector";
    // The desktop entry dist/org.starprospector.StarProspector.desktop names the same class.
    config.appId = "org.starprospector.StarProspector";
    // Gamepad inputs are the keys the ship templates already name: A and the right trigger fire, B and
    // the left trigger speed up, the d-pad steers, Back is Escape and Start pauses a level.
    config.gamepad.keys = {"Space", "Up", "Escape", "Pause", "Up", "Down", "Left", "Right", "Up", "Space"};
    // The left stick is a device held up, its y axis carrying most of gravity, x tilted by the stick
    // (full deflection reads 0.6 g), so a calibration hit while the stick is held votes for x alone.
    config.gamepad.stickTilt = GamepadMap::StickTilt{0.1f, 0.6f, Vec3(0.0f, -0.8f, -0.6f)};
    // The engine's notices (damaged or unsaved progress) in the player's language.
    config.words = locOrSame;
    return config;
}
