#pragma once
// The keys of the saved progress: the integers the game keeps between runs.
#include <string_view>

namespace ProgressKeys {
// The ship the player flies, 1 to 6.
constexpr std::string_view kSelectedShip = "selectedShip";
// The banked gold.
constexpr std::string_view kTotalGolds = "totalGolds";
// The accelerometer axis that steers: 1 for x, 2 for y.
constexpr std::string_view kXorY = "XorY";
// How many ships are bought, and how many levels are open.
constexpr std::string_view kShipNumber = "shipNumber";
constexpr std::string_view kLevelNumber = "levelNumber";
} // namespace ProgressKeys
