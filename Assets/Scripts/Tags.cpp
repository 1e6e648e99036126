/*
 * Builds a ship's tag from a given number or from the stored selection.
 */
#include "Tags.h"

#include "ProgressKeys.h"
#include "engine/prefs/PrefStore.h"

std::string Tags::ship(int number) {
    return "ship" + std::to_string(number);
}

std::string Tags::selectedShip(const PrefStore& progress) {
    return ship(progress.getInt(ProgressKeys::kSelectedShip));
}
