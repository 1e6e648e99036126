#include "PauseMenu.h"

#include <algorithm>

#include "MenuGui.h"
#include "Ship.h"
#include "Singleton_Classes/Manager.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(PauseMenu);

namespace {
// The keys that pause and resume; a gamepad's Start is the Pause key.
constexpr const char* kPauseKeys[] = {"P", "Pause"};
constexpr int kPanelDepth = -10;

// Sizes come from the shorter side of the screen, so the panel reads the same upright and across.
float unit(const Gui& gui) {
    return float(std::min(gui.screenWidth(), gui.screenHeight()));
}
} // namespace

void PauseMenu::sceneStart() {
    // In front of the level's GUI, its controls and its results.
    guiDepth = kPanelDepth;
    shipScript = Ship::findSelected(scene());
    // The text table is read now, not in the middle of the level when it first pauses.
    Singleton<Manager>::Instance();
}

bool PauseMenu::levelRuns() const {
    const Ship* const ship = shipScript.get();
    return ship != nullptr && !ship->isGameOver;
}

void PauseMenu::pause() {
    if (levelRuns()) scene().setPaused(true);
}

void PauseMenu::resume() {
    inOptions = false;
    scene().setPaused(false);
}

// While the options show, the level's sounds go on, so the volumes are heard as they move; the rest
// of the level still stands.
void PauseMenu::showOptions(bool shown) {
    if (shown) options.open(scene());
    inOptions = shown;
    audio().setHeld(!shown);
}

void PauseMenu::leave() {
    scene().loadScene("sections");
}

void PauseMenu::OnFocusLost() {
    pause();
}

void PauseMenu::frameStep() {
    const bool pauseKey = std::any_of(std::begin(kPauseKeys), std::end(kPauseKeys),
                                      [this](const char* key) { return input().getKeyDown(key); });
    if (!scene().paused()) {
        if (pauseKey) pause();
        return;
    }
    // The options take the keys while they show (Escape and B close them).
    if (inOptions) return;
    if (pauseKey)
        resume();
    else if (input().getKeyDown("Escape"))
        leave();
}

void PauseMenu::guiPass() {
    if (scene().paused() && inOptions) {
        if (options.draw(scene(), look())) showOptions(false);
    } else if (scene().paused()) {
        drawPanel();
    } else if (levelRuns() && scene().uiElementsShown())
        drawPauseButton();
}

void PauseMenu::drawPanel() {
    const float u = unit(gui());
    const float w = float(gui().screenWidth());
    const float h = float(gui().screenHeight());
    GuiStyle& title = requireStyle(titleStyle, "titleStyle");
    GuiStyle& button = requireStyle(btnStyle, "btnStyle");
    title.fontSize = int(0.12f * u);
    button.fontSize = int(0.06f * u);
    gui().box(Rect{0, 0, w, h}, "");
    const float bw = std::min(0.9f * w, 0.8f * u);
    const float bh = 0.13f * u;
    const float gap = 0.04f * u;
    const float x = 0.5f * (w - bw);
    // The title and the three buttons, as one block in the middle of the screen.
    const float titleHeight = 0.2f * u;
    float y = 0.5f * (h - (titleHeight + 3.0f * bh + 2.0f * gap));
    gui().label(Rect{0, y, w, titleHeight}, loc("Paused"), &title);
    y += titleHeight;
    gui().setDefaultFocus();
    if (gui().button(Rect{x, y, bw, bh}, loc("Resume"), &button)) resume();
    y += bh + gap;
    if (gui().button(Rect{x, y, bw, bh}, loc("Options"), &button)) showOptions(true);
    y += bh + gap;
    if (gui().button(Rect{x, y, bw, bh}, loc("Leave Level"), &button)) leave();
}

void PauseMenu::drawPauseButton() {
    const float u = unit(gui());
    const float size = 0.12f * u;
    const float margin = 0.03f * u;
    GuiStyle& button = requireStyle(btnStyle, "btnStyle");
    button.fontSize = int(0.06f * u);
    // A touch control: the arrow keys and Space steer and fire, and must never focus or press it.
    gui().beginPointerOnly();
    const bool pressed =
        gui().button(Rect{float(gui().screenWidth()) - margin - size, margin, size, size}, "II", &button);
    gui().endPointerOnly();
    if (pressed) pause();
}
