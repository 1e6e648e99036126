#include "MenuGui.h"

#include <cstdint>

#include "Singleton_Classes/Manager.h"

#include "engine/audio/Audio.h"
#include "engine/core/MissingReference.h"
#include "engine/scene/Scene.h"

std::string loc(std::string_view id) {
    const Manager* const texts = Singleton<Manager>::Instance();
    if (texts == nullptr) throw MissingReference("there is no text table");
    return std::string(texts->getString(id));
}

GuiStyle& requireStyle(GuiStyle* style, const char* field) {
    if (style == nullptr) throw MissingReference(std::string("style ") + field + " is not set");
    return *style;
}

const Texture& requireTexture(const Texture* texture, const char* field) {
    if (texture == nullptr) throw MissingReference(std::string("texture ") + field + " is not set");
    return *texture;
}

int fontSizeFromWidth(float share, int screenWidth) {
    return static_cast<int>(share * float(screenWidth));
}

Routine countUpGold(Scene& scene, const AudioClip* tick) {
    for (int step = 0; step < 20; ++step) {
        const SceneObject* const camera = scene.mainCamera();
        if (camera == nullptr) throw MissingReference("there is no main camera");
        scene.audio().playOneShot(tick, camera->position());
        scene.prefs().setInt("totalGolds", std::int64_t(scene.prefs().getInt("totalGolds")) + 10);
        co_await wait(0.04f);
    }
}
