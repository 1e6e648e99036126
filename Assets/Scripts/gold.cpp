#include "gold.h"

#include "Tags.h"
#include "engine/audio/Audio.h"
#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(gold);

// A piece is taken once. An object already on its way out takes nothing: a target that has just
// exploded stays in the world until the end of its frame, with its own burst inside it.
void gold::triggerEntered(SceneObject& other) {
    if (object().isDestroyed() || other.isDestroyed() || other.compareTag(Tags::kBeam)) return;
    audio().playOneShot(goldSound, mainCameraPosition());
    destroy(object());
}
