#include "gameInitializer.h"

#include <string>

#include "ProgressKeys.h"
#include "Tags.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneObject.h"
#include "entranceFirstUseControl.h"

REGISTER_SCRIPT(gameInitializer);

void gameInitializer::created() {
    // A level started before the main menu ever seeded the progress (straight from the command line)
    // or with a stored number that is no ship. Mended here, before any script of the level starts, so
    // that the camera, the HUD and the hunters all look for the ship that is spawned.
    PrefStore& store = prefs();
    const int selected = store.getInt(ProgressKeys::kSelectedShip);
    if (shipTemplate(selected) != nullptr) return;
    // A damaged selection beside the player's progress is mended, with its own warning.
    if (selected <= 0 && !entranceFirstUseControl::mendSelectedShip(store)) return;
    Log::warning("gameInitializer: \"selectedShip\" is " + std::to_string(selected) +
                 ", not a ship from 1 to 6; ship 1 flies");
    store.setInt(ProgressKeys::kSelectedShip, 1);
}

void gameInitializer::sceneStart() {
    const TemplateRef* const chosen = shipTemplate(prefs().getInt(ProgressKeys::kSelectedShip));
    if (chosen != nullptr) spawn(*chosen, Vec3(0.0f), eulerToQuat(Vec3(0.0f)))->setName(Tags::kShipName);
}

const TemplateRef* gameInitializer::shipTemplate(int shipNumber) const {
    static constexpr TemplateRef gameInitializer::*kShips[] = {
        &gameInitializer::ship1, &gameInitializer::ship2, &gameInitializer::ship3,
        &gameInitializer::ship4, &gameInitializer::ship5, &gameInitializer::ship6};
    if (shipNumber < 1 || shipNumber > 6) return nullptr;
    return &(this->*kShips[shipNumber - 1]);
}
