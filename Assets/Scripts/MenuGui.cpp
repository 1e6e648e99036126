#include "MenuGui.h"

#include <cstdint>

#include "Singleton_Classes/Manager.h"

#include "engine/audio/Audio.h"
#include "engine/core/MissingReference.h"
#include "engine/gui/Gui.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

std::string loc(std::string_view id) {
    const Manager* const texts = Singleton<Manager>::Instance();
    if (texts == nullptr) throw MissingReference("there is no text table");
    return std::string(texts->getString(id));
}

std::string locWith(std::string_view id, std::string_view value) {
    std::string text = loc(id);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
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

DialogText openUnlockDialog(Gui& gui, GuiStyle& style, const Texture* backdrop, float rowHeight) {
    const int W = gui.screenWidth();
    const int H = gui.screenHeight();
    gui.drawTexture(Rect{float(W / 4), float(H / 4), float(W / 2), float(H / 2)},
                    &requireTexture(backdrop, "unlockBack"));
    const DialogText saved{style.fontSize, style.font};
    style.font = GuiStyle::kDefaultFont;
    style.fontSize = 3 * saved.fontSize / 4;
    style.alignment = TextAnchor::MiddleCenter;
    gui.button(Rect{float(W / 3), float(2 * H / 3) - 3.0f * rowHeight, float(W / 3), rowHeight},
               loc("Unlock"), &style);
    return saved;
}

void closeDialogText(GuiStyle& style, const DialogText& saved) {
    style.fontSize = saved.fontSize;
    style.font = saved.font;
}

bool payFromBank(PrefStore& prefs, int cost) {
    const int bank = prefs.getInt("totalGolds");
    if (bank < cost) return false;
    prefs.setInt("totalGolds", bank - cost);
    return true;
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
