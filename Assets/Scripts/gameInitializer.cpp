#include "gameInitializer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(gameInitializer);

void gameInitializer::sceneStart() {
    const int selected = prefs().getInt("selectedShip");
    const TemplateRef* const chosen = shipTemplate(selected);
    if (chosen == nullptr) {
        Log::warning("gameInitializer: \"selectedShip\" is " + std::to_string(selected) +
                     ", not a ship from 1 to 6; no ship is spawned");
        return;
    }
    spawn(*chosen, Vec3(0.0f), eulerToQuat(Vec3(0.0f)))->setName("ship");
}

const TemplateRef* gameInitializer::shipTemplate(int shipNumber) const {
    static constexpr TemplateRef gameInitializer::*kShips[] = {
        &gameInitializer::ship1, &gameInitializer::ship2, &gameInitializer::ship3,
        &gameInitializer::ship4, &gameInitializer::ship5, &gameInitializer::ship6};
    if (shipNumber < 1 || shipNumber > 6) return nullptr;
    return &(this->*kShips[shipNumber - 1]);
}
