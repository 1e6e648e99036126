#include "BackgroundMusicForGame.h"

#include "DemoMode.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(BackgroundMusicForGame);

void BackgroundMusicForGame::created() {
    // A demo keeps the menu's music, so its level's own stays silent.
    if (DemoMode::running()) {
        for (size_t i = 0; i < object().audioSourceCount(); ++i)
            object().audioSource(i)->playOnStart = false;
        return;
    }
    if (SceneObject* const music = scene().find("_backgroundmusic")) music->destroy();
}
