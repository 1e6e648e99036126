#pragma once
// The tags the game's objects carry (set in the scene data and templates) and the scripts look for.
#include <string>
#include <string_view>

class PrefStore;

namespace Tags {
constexpr std::string_view kAsteroid = "asteroid";
constexpr std::string_view kMiniEnemy = "miniEnemy";
constexpr std::string_view kBigEnemy = "big_enemy";
constexpr std::string_view kBeam = "beam";
constexpr std::string_view kEnemyBeam = "enemy_beam";
constexpr std::string_view kGold = "gold";
// The object that holds a level's scripts.
constexpr std::string_view kScripts = "scripts";
// The child of a ship where its beams leave.
constexpr std::string_view kBeamPosition = "beamPosition";
// Not a tag: the name a level gives the ship it spawns, by which the autopilot, the demo and the edges
// of the playfield know it.
constexpr std::string_view kShipName = "ship";

// The tag of ship `number` (1 to 6): "ship" and the number.
std::string ship(int number);
// The tag of the ship the player chose: ship(stored "selectedShip").
std::string selectedShip(const PrefStore& progress);
} // namespace Tags
