#include "entranceFirstUseControl.h"

#include <string>

#include "ProgressKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(entranceFirstUseControl);

void entranceFirstUseControl::seedFirstRun(PrefStore& store) {
    store.setInt(ProgressKeys::kSelectedShip, 1);
    store.setInt(ProgressKeys::kTotalGolds, 1000);
    store.setInt(ProgressKeys::kShipNumber, 1);
    store.setInt(ProgressKeys::kLevelNumber, 1);
}

bool entranceFirstUseControl::mendSelectedShip(PrefStore& store) {
    const int selected = store.getInt(ProgressKeys::kSelectedShip);
    if (selected > 0) return false;
    const bool hasProgress = store.hasKey(ProgressKeys::kTotalGolds) ||
                             store.hasKey(ProgressKeys::kShipNumber) ||
                             store.hasKey(ProgressKeys::kLevelNumber);
    if (!hasProgress) {
        seedFirstRun(store);
        return true;
    }
    // Saved progress whose selection alone is damaged: the gold, ships and levels are the player's.
    Log::warning(
        "saved progress: \"selectedShip\" is " +
        (store.hasKey(ProgressKeys::kSelectedShip) ? std::to_string(selected) : std::string("missing")) +
        ", not a ship; ship 1 is selected and the rest of the progress is kept");
    store.setInt(ProgressKeys::kSelectedShip, 1);
    return false;
}

void entranceFirstUseControl::sceneStart() {
    PrefStore& store = prefs();
    mendSelectedShip(store);
    const int axis = store.getInt(ProgressKeys::kXorY);
    if (axis == 1 || axis == 2) return;
    // Without a tilt sensor there is nothing to calibrate: the main menu stays, steering as the
    // calibration's "Main" leaves it.
    if (input().hasTiltSensor())
        scene().loadScene("calibration");
    else
        store.setInt(ProgressKeys::kXorY, 1);
}
