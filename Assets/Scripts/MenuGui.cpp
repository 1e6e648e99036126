/*
 * Shared helpers for the menu screens: text lookup, checks on styles and textures, font sizing,
 * the unlock dialog and the gold bank. Captions come from the Manager singleton, and most lookups
 * throw when it is absent, while locOrSame falls back to the text it was given. The dialog only
 * reports the player's answer; paying is a separate call to payFromBank, which works on the same
 * stored balance that countUpGold raises.
 */
#include "MenuGui.h"

#include <cstdint>

#include "ProgressKeys.h"
#include "Singleton_Classes/Manager.h"

#include "engine/audio/Audio.h"
#include "engine/core/MissingReference.h"
#include "engine/gui/Gui.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

namespace {
const Manager& textTable() {
    const Manager* const texts = Singleton<Manager>::Instance();
    if (texts == nullptr) throw MissingReference("there is no text table");
    return *texts;
}
} // namespace

std::string loc(std::string_view id) {
    return std::string(textTable().getString(id));
}

std::string locIn(std::string_view id, std::string_view language) {
    return std::string(textTable().getStringIn(id, language));
}

std::string locOrSame(std::string_view english) {
    const Manager* const texts = Singleton<Manager>::Instance();
    // A text counts as an id only when its English entry is the text itself; anything else comes
    // back unchanged.
    if (texts == nullptr || texts->getStringIn(english, "English") != english) return std::string(english);
    return std::string(texts->getString(english));
}

std::string locWith(std::string_view id, std::string_view value) {
    std::string text = loc(id);
    // Replaces the first "{0}" only, 3 being its length; a template without one is returned as it
    // is.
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

float textWidth(Vec2 screen) {
    const float width = float(int(screen.x));
    const float height = float(int(screen.y));
    // A portrait screen of 1080 by 1920 gives 1080 * 16 / 9 = 1920, the same as that screen held
    // sideways.
    return width >= height ? width : width * 16.0f / 9.0f;
}

int fontSizeFor(float share, Vec2 screen) {
    // For a width of 1920, a share of 0.026 gives 49.92, which becomes 49.
    return static_cast<int>(share * textWidth(screen));
}

DialogAnswer showUnlockDialog(Gui& gui, GuiStyle& style, const Texture* backdrop, const UnlockOffer& offer) {
    const int W = gui.screenWidth();
    const int H = gui.screenHeight();
    const Rect area{float(W / 4), float(H / 4), float(W / 2), float(H / 2)};
    gui.drawTexture(area, &requireTexture(backdrop, "unlockBack"));
    // The caller's own style is altered below, so its values are kept here for the end of the
    // function.
    const GuiStyle saved = style;
    style.font = GuiStyle::kDefaultFont;
    // Multiplying before the integer division loses less: 25 gives 75 / 4 = 18, where 25 / 4 * 3
    // would give 18 only by chance and 27 would give 18 instead of 20.
    style.fontSize = 3 * saved.fontSize / 4;
    style.alignment = TextAnchor::MiddleCenter;
    // Five rows: the heading, the item, its price, the bank, and the two buttons side by side.
    const float row = area.height / 5.0f;
    const float margin = 0.04f * area.width;
    const auto line = [&](int k) {
        return Rect{area.x + margin, area.y + float(k) * row, area.width - 2 * margin, row};
    };
    const bool covered = offer.bank >= offer.price;
    // The texts stand on the dialog's backdrop, not on the buttons' picture.
    GuiStyle text = style;
    text.normalBackground = nullptr;
    gui.label(line(0), loc(covered ? "Unlock" : "More Golds Needed!"), &text);
    gui.label(line(1), offer.item, &text);
    gui.label(line(2), locWith("Price: {0}", std::to_string(offer.price)), &text);
    gui.label(line(3), locWith("Your gold: {0}", std::to_string(offer.bank)), &text);
    const float gap = margin;
    // Two buttons and three equal gaps fill the width. For an area 1000 wide the gap is 40 and
    // each button 440, so "Cancel" starts at 520 and ends at 960, one gap from the edge.
    const float width = 0.5f * (area.width - 3 * gap);
    const float y = area.y + 4.0f * row + 0.1f * row;
    const Rect ok{area.x + gap, y, width, 0.8f * row};
    const Rect cancel{area.x + 2 * gap + width, y, width, 0.8f * row};
    DialogAnswer answer = DialogAnswer::None;
    // The inactive state wraps "OK" alone and must end before "Cancel" is drawn, or the dialog
    // would lose its active button.
    if (!covered) gui.beginInactive();
    if (covered) gui.setDefaultFocus();
    if (gui.button(ok, loc("OK"), &style)) answer = DialogAnswer::Buy;
    if (!covered) gui.endInactive();
    if (!covered) gui.setDefaultFocus();
    if (gui.button(cancel, loc("Cancel"), &style)) answer = DialogAnswer::Cancel;
    // Checked after both buttons, so a back action or an outside click overrides a Buy from the
    // same pass.
    if (gui.takeBack() || gui.takeClickOutside(area)) answer = DialogAnswer::Cancel;
    style.font = saved.font;
    style.fontSize = saved.fontSize;
    style.alignment = saved.alignment;
    return answer;
}

bool payFromBank(PrefStore& prefs, int cost) {
    const int bank = prefs.getInt(ProgressKeys::kTotalGolds);
    // A bank equal to the cost is enough and leaves 0.
    if (bank < cost) return false;
    prefs.setInt(ProgressKeys::kTotalGolds, bank - cost);
    return true;
}

Routine countUpGold(Scene& scene, const AudioClip* tick) {
    for (int step = 0; step < 20; ++step) {
        const SceneObject* const camera = scene.mainCamera();
        if (camera == nullptr) throw MissingReference("there is no main camera");
        scene.audio().playOneShot(tick, camera->position());
        // The balance is read again at each step, so gold spent or earned during the waits is
        // kept; the sum is made in 64 bits to avoid overflowing int.
        scene.prefs().setInt(ProgressKeys::kTotalGolds,
                             std::int64_t(scene.prefs().getInt(ProgressKeys::kTotalGolds)) + 10);
        co_await wait(0.04f);
    }
}
