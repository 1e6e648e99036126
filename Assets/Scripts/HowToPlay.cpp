#include "HowToPlay.h"

#include "MenuGui.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(HowToPlay);

void HowToPlay::sceneStart() {
    setSizes();
    temp = howTo1;
}

void HowToPlay::setSizes() {
    const int w = int(scene().screenSize().x);
    cSpaces = 0.01875f * float(w);
    cBtnsWidth = 0.25f * float(w);
    cBtnHeight = 0.1f * float(int(scene().screenSize().y));
    requireStyle(btnStyle, "btnStyle").fontSize = fontSizeFromWidth(0.05f, w);
}

void HowToPlay::guiPass() {
    const float w = float(gui().screenWidth());
    const float h = float(gui().screenHeight());
    const Rect screen{0, 0, w, h};
    GuiStyle& style = requireStyle(btnStyle, "btnStyle");

    gui().drawTexture(screen, &requireTexture(backGround, "backGround"));
    gui().drawTexture(screen, &requireTexture(temp, "temp"));
    // The pages' forward action is the next page; the single desktop page has only "Main".
    if (isPC) gui().setDefaultFocus();
    if (gui().button(Rect{cSpaces, h - cBtnHeight, cBtnsWidth, cBtnHeight}, " " + loc("Main"), &style) ||
        gui().takeBack())
        scene().loadScene("entrance");
    if (!isPC) {
        // The alignment stays on the shared style: from the next pass on "Main" is centred too.
        style.alignment = TextAnchor::MiddleRight;
        gui().setDefaultFocus();
        if (gui().button(Rect{w - (cSpaces + cBtnsWidth), h - cBtnHeight, cBtnsWidth, cBtnHeight},
                         "  " + loc("Next"), &style))
            temp = temp == howTo1 ? howTo2 : howTo1;
        style.alignment = TextAnchor::MiddleCenter;
    } else {
        temp = howToPc;
    }
}
