/*
 * Counts down frame by frame; a remainder of exactly zero keeps the object.
 */
#include "destroyInSec.h"

#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(destroyInSec);

void destroyInSec::frameStep() {
    totalTimeToDestroy -= deltaTime();
    if (totalTimeToDestroy < 0.0f) destroy(object());
}
