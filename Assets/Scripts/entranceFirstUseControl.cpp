#include "entranceFirstUseControl.h"

#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(entranceFirstUseControl);

void entranceFirstUseControl::seedFirstRun(PrefStore& store) {
    store.setInt("selectedShip", 1);
    store.setInt("totalGolds", 1000);
    store.setInt("shipNumber", 1);
    store.setInt("levelNumber", 1);
}

void entranceFirstUseControl::sceneStart() {
    PrefStore& store = prefs();
    if (store.getInt("selectedShip") <= 0) seedFirstRun(store);
    const int axis = store.getInt("XorY");
    if (axis == 1 || axis == 2) return;
    // Without a tilt sensor there is nothing to calibrate: the main menu stays, steering as the
    // calibration's "Main" leaves it.
    if (input().hasTiltSensor())
        scene().loadScene("calibration");
    else
        store.setInt("XorY", 1);
}
