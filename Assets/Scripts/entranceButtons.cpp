/*
 * Draws the main menu in every GUI pass and loads the scene that belongs to a pressed button. The
 * shared sizes come from setSizes, which runs at scene start and again on the "OnScreenResized"
 * message. guiPass only reads them, so setSizes has to run before the first pass.
 */
#include "entranceButtons.h"

#include <algorithm>

#include "MenuGui.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(entranceButtons);

void entranceButtons::sceneStart() {
    setSizes();
}

void entranceButtons::setSizes() {
    const int w = int(scene().screenSize().x);
    const int h = int(scene().screenSize().y);
    requireStyle(btnStyle, "btnStyle").fontSize = fontSizeFor(0.05f, scene().screenSize());
    // The gap follows the screen width while the button height follows the screen height, so the
    // spacing between rows changes with the screen's shape.
    cSpaces = 0.034f * float(w);
    cBtnsWidth = 0.2f * float(w);
    cBtnHeight = 0.1f * float(h);
}

void entranceButtons::guiPass() {
    const int w = gui().screenWidth();
    const int h = gui().screenHeight();
    const float width = float(w);
    // The rows stand about the integer half of the screen height, a button height and a gap apart.
    const float half = float(h / 2);
    GuiStyle& style = requireStyle(btnStyle, "btnStyle");

    gui().drawTexture(Rect{0, 0, width, float(h)}, &requireTexture(backGround, "backGround"));
    gui().setDefaultFocus();
    // On a 1000 by 600 screen the height is 60 and the gap 34, so the three rows start at y 176,
    // 270 and 364.
    if (gui().button(Rect{0, half - (cBtnHeight + cSpaces) - 0.5f * cBtnHeight, width, cBtnHeight},
                     loc("Play Game"), &style))
        scene().loadScene("shipselect");
    if (gui().button(Rect{0, half - 0.5f * cBtnHeight, width, cBtnHeight}, loc("How To Play?"), &style))
        scene().loadScene("howto_mobile");
    if (gui().button(Rect{0, cBtnHeight + cSpaces + half - 0.5f * cBtnHeight, width, cBtnHeight},
                     loc("Calibration"), &style))
        scene().loadScene("calibration");
    if (gui().button(Rect{cSpaces, float(h) - cBtnHeight, cBtnsWidth, cBtnHeight}, loc("Exit"), &style))
        scene().requestQuit();
    // The gear: a square of an eighth of the shorter side, its margin from the top right corner.
    const float side = 0.125f * float(std::min(w, h));
    const float margin = 0.03f * float(std::min(w, h));
    if (gui().button(Rect{width - margin - side, margin, side, side}, "",
                     &requireStyle(gearStyle, "gearStyle")))
        scene().loadScene("options");
}
