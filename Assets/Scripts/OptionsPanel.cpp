/*
 * Draws the options screen and applies the player's choices in the same pass: each button call
 * both draws and answers, and a changed value goes straight to Settings. draw() lays the rows out
 * from top to bottom and leaves the volume, language and touch rows to their own methods. Between
 * passes the panel keeps only which finger holds each slider and the state of the effects sample.
 * open() belongs before the first draw() of each showing.
 */
#include "OptionsPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "MenuGui.h"
#include "Singleton_Classes/Manager.h"
#include "engine/audio/Audio.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/prefs/Settings.h"
#include "engine/scene/Scene.h"

namespace {
// A volume step of "-" and "+".
constexpr int kStep = 5;
// The effects sample plays at most this often while its slider moves.
constexpr double kSampleEvery = 0.12;
constexpr const char* kChecked = "\u2714";

// The languages to choose from besides the device's: the text table's, but "Unknown" (English).
std::vector<std::string_view> choosable() {
    std::vector<std::string_view> names;
    for (const std::string_view code : Manager::languageCodes())
        if (code != "Unknown") names.push_back(code);
    return names;
}

// The languages as the row steps through them: the device's (-1), then the list.
int languageIndex(const std::vector<std::string_view>& names, std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}
} // namespace

void OptionsPanel::open(Scene& scene) {
    scene.settings().writeAll(scene.platform());
    // PauseMenu reuses one panel for many openings, and fingers are followed only while draw()
    // runs, so a drag cut off by closing is forgotten here.
    dragging_ = {-1, -1};
}

bool OptionsPanel::draw(Scene& scene, const Look& look) {
    Gui& gui = scene.gui();
    Settings& settings = scene.settings();
    playSample(scene, look);
    GuiStyle& button = requireStyle(look.button, "btnStyle");
    GuiStyle& chosen = requireStyle(look.chosen, "chosenStyle");
    GuiStyle& label = requireStyle(look.label, "labelStyle");
    GuiStyle& title = requireStyle(look.title, "titleStyle");
    GuiStyle& value = requireStyle(look.value, "valueStyle");
    const float w = float(gui.screenWidth());
    const float h = float(gui.screenHeight());
    // Sizes from the shorter side, so the panel reads the same upright and across.
    const float u = std::min(w, h);
    const float rowHeight = 0.1f * u;
    const float gap = 0.025f * u;
    // On a 1920 by 1080 screen u is 1080 and the panel is 1728 wide (1.6 * u); upright, at 1080 by
    // 1920, 0.94 * w is smaller and gives about 1015.
    const float width = std::min(0.94f * w, 1.6f * u);
    const float x = 0.5f * (w - width);
    // Set in every pass because other screens size the same kind of styles for themselves: the
    // pause menu gives its btnStyle 0.06 * u.
    title.fontSize = int(0.08f * u);
    for (GuiStyle* s : {&button, &chosen, &label, &value})
        s->fontSize = int(0.045f * u);

    gui.box(Rect{0, 0, w, h}, "");
    const bool desktop = isDesktop(scene.platform());
    // Must match the number of row() calls below, or the block sits off centre. The height adds
    // one more for the Back button: with u = 1000 on a desktop, 140 + 6 * 125 = 890.
    const int rows = desktop ? 5 : 4;
    float y = 0.5f * (h - (0.14f * u + float(rows + 1) * (rowHeight + gap)));
    gui.label(Rect{x, y, width, 0.12f * u}, loc("Options"), &title);
    y += 0.14f * u;
    const float labelWidth = 0.36f * width;
    // Draws the caption, moves y down to the next row and returns the area right of the caption,
    // so the calls must come in the order the rows appear.
    const auto row = [&](const char* caption) {
        gui.label(Rect{x, y, labelWidth - gap, rowHeight}, loc(caption), &label);
        const Rect controls{x + labelWidth, y, width - labelWidth, rowHeight};
        y += rowHeight + gap;
        return controls;
    };
    gui.setDefaultFocus();
    // The music is heard as its slider moves: the mix follows the settings.
    settings.setMusicVolume(volumeRow(scene, look, kMusic, row("Music"), settings.musicVolume()));
    const int effects = volumeRow(scene, look, kEffects, row("Effects"), settings.effectsVolume());
    if (effects != settings.effectsVolume()) {
        settings.setEffectsVolume(effects);
        samplePending_ = true;
    }
    if (desktop) {
        const Rect controls = row("Full Screen");
        const bool on = settings.fullscreen();
        if (gui.button(Rect{controls.x, controls.y, rowHeight, rowHeight}, on ? kChecked : "",
                       on ? &chosen : &button))
            settings.setFullscreen(!on);
    }
    languageRow(scene, look, row("Language"));
    touchRow(scene, look, row("Touch Controls"));
    const float backWidth = std::min(width, 0.5f * u);
    // The button has its own statement because a true takeBack() would otherwise short-circuit
    // past drawing it.
    const bool back = gui.button(Rect{0.5f * (w - backWidth), y, backWidth, rowHeight}, loc("Back"), &button);
    return gui.takeBack() || back;
}

void OptionsPanel::playSample(Scene& scene, const Look& look) {
    const double now = scene.clock().time();
    // A sample held back by the interval stays pending, so the last change is still heard: after
    // one played at 1.00 s, a change at 1.05 s sounds in the first pass after about 1.12 s. A
    // negative lastSample_ means none has played yet.
    if (!samplePending_ || look.sample == nullptr || (lastSample_ >= 0.0 && now - lastSample_ < kSampleEvery))
        return;
    scene.audio().playOneShot(look.sample, Vec3(0.0f));
    samplePending_ = false;
    lastSample_ = now;
}

int OptionsPanel::volumeRow(Scene& scene, const Look& look, Slider which, Rect row, int volume) {
    Gui& gui = scene.gui();
    GuiStyle& button = *look.button;
    const float side = row.height;
    const Rect bar{row.x + side + 0.2f * side, row.y + 0.15f * side, row.width - 2.4f * side, 0.7f * side};
    if (gui.button(Rect{row.x, row.y, side, side}, "-", &button)) volume -= kStep;
    if (gui.button(Rect{row.x + row.width - side, row.y, side, side}, "+", &button)) volume += kStep;
    // A drag overrides a button's step, and adding 0.5 rounds to the nearest number: 0.426 gives
    // 43. The clamp below then holds a step from 98 to 103 at 100.
    if (const std::optional<float> along = dragAlong(scene, which, bar)) volume = int(*along * 100.0f + 0.5f);
    volume = std::clamp(volume, 0, 100);
    gui.box(bar, "");
    gui.drawTexture(Rect{bar.x, bar.y, bar.width * float(volume) / 100.0f, bar.height}, look.fill);
    gui.label(bar, std::to_string(volume), look.value);
    return volume;
}

// A finger takes the slider only by beginning inside the bar; after that its height no longer
// matters and its x is clamped to the bar's ends. Each slider remembers its own finger, so two can
// move at once.
std::optional<float> OptionsPanel::dragAlong(Scene& scene, Slider which, const Rect& bar) {
    const Input& input = scene.input();
    const float height = float(scene.gui().screenHeight());
    int& finger = dragging_[size_t(which)];
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.getTouch(i);
        const Vec2 at(touch.position.x, height - touch.position.y); // touches count from the bottom
        if (touch.phase == TouchPhase::Began && bar.contains(at)) finger = touch.fingerId;
        if (touch.fingerId != finger) continue;
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) finger = -1;
        return std::clamp((at.x - bar.x) / bar.width, 0.0f, 1.0f);
    }
    finger = -1;
    return std::nullopt;
}

void OptionsPanel::languageRow(Scene& scene, const Look& look, Rect row) {
    Gui& gui = scene.gui();
    Settings& settings = scene.settings();
    static const std::vector<std::string_view> names = choosable();
    const int count = int(names.size());
    const int now = languageIndex(names, settings.language());
    const float side = row.height;
    int next = now;
    // The choices form a ring of -1 and the list: with three languages "<" goes from -1 to 2 and
    // from 0 to -1, and ">" from 2 back to -1. With an empty list both stay at -1.
    if (gui.button(Rect{row.x, row.y, side, side}, "<", look.button)) next = now < 0 ? count - 1 : now - 1;
    // Each language by its own name.
    const std::string shown = now < 0 ? loc("System") : locIn("Language Name", names[size_t(now)]);
    const bool named =
        gui.button(Rect{row.x + side, row.y, row.width - 2.0f * side, side}, shown, look.button);
    // The ">" button stands left of the || so that it is drawn even when the name was pressed,
    // which also steps forward.
    if (gui.button(Rect{row.x + row.width - side, row.y, side, side}, ">", look.button) || named)
        next = now + 1 >= count ? -1 : now + 1;
    if (next != now) settings.setLanguage(next < 0 ? std::string_view() : names[size_t(next)]);
}

void OptionsPanel::touchRow(Scene& scene, const Look& look, Rect row) {
    Gui& gui = scene.gui();
    Settings& settings = scene.settings();
    // Read once before the loop, so the highlight moves to a new choice in the next pass, not in
    // this one.
    const TouchControls now = settings.touchControls(scene.platform());
    struct Choice {
        TouchControls mode;
        const char* caption;
    };
    constexpr Choice kChoices[] = {
        {TouchControls::Auto, "Auto"}, {TouchControls::Always, "Always"}, {TouchControls::Never, "Never"}};
    const float each = row.width / 3.0f;
    for (size_t i = 0; i < std::size(kChoices); ++i) {
        const Choice& c = kChoices[i];
        const Rect r{row.x + float(i) * each, row.y, each - 0.1f * row.height, row.height};
        if (gui.button(r, loc(c.caption), c.mode == now ? look.chosen : look.button))
            settings.setTouchControls(c.mode);
    }
}
