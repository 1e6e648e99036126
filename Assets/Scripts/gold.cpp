#include "gold.h"

#include "engine/audio/Audio.h"
#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(gold);

void gold::triggerEntered(SceneObject& other) {
    if (other.compareTag("beam")) return;
    audio().playOneShot(goldSound, mainCameraPosition());
    destroy(object());
}
