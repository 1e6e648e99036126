#pragma once
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// The main menu: a full-screen picture, three full-width buttons stacked about the middle of the
// screen (play, how to play, calibration), Exit in the bottom left corner and a gear button for the
// options in the top right one, clear of the others.
class entranceButtons : public Script {
    SCRIPT_CLASS(entranceButtons)

public:
    GuiStyle* btnStyle = nullptr;
    GuiStyle* gearStyle = nullptr;

private:
    bool XorY = false;
    float cSpaces = 0.0f;
    float cBtnsWidth = 0.0f;
    float cBtnHeight = 0.0f;

public:
    const Texture* backGround = nullptr;

    static void describe(FieldTable<entranceButtons>& t) {
        t.field("btnStyle", &entranceButtons::btnStyle)
            .readOnly("XorY", &entranceButtons::XorY)
            .readOnly("cSpaces", &entranceButtons::cSpaces)
            .readOnly("cBtnsWidth", &entranceButtons::cBtnsWidth)
            .readOnly("cBtnHeight", &entranceButtons::cBtnHeight)
            .field("backGround", &entranceButtons::backGround)
            .field("gearStyle", &entranceButtons::gearStyle)
            .message("OnScreenResized", &entranceButtons::setSizes);
    }

    void sceneStart() override;
    void guiPass() override;

private:
    // The gap, the button sizes and the font size, from the screen size.
    void setSizes();
};
