/*
 * Destroys the menu music object once, at creation; finding none changes nothing.
 */
#include "BackgroundMusicForGame.h"

#include "engine/scene/Scene.h"

REGISTER_SCRIPT(BackgroundMusicForGame);

void BackgroundMusicForGame::created() {
    if (SceneObject* const music = scene().find("_backgroundmusic")) music->destroy();
}
