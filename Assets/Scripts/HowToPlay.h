#pragma once
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// The how-to-play pages: two touch pages that "Next" flips between, or the one desktop page, over a
// backdrop, with "Main" back to the main menu.
class HowToPlay : public Script {
    SCRIPT_CLASS(HowToPlay)

public:
    bool isPC = false;
    GuiStyle* btnStyle = nullptr;
    // The page shown now.
    const Texture* temp = nullptr;
    const Texture* howTo1 = nullptr;
    const Texture* howTo2 = nullptr;
    const Texture* howToPc = nullptr;
    const Texture* backGround = nullptr;

private:
    float cBtnsWidth = 0.0f;
    float cBtnHeight = 0.0f;
    float cSpaces = 0.0f;

public:
    static void describe(FieldTable<HowToPlay>& t) {
        t.field("isPC", &HowToPlay::isPC)
            .field("btnStyle", &HowToPlay::btnStyle)
            .field("temp", &HowToPlay::temp)
            .field("howTo1", &HowToPlay::howTo1)
            .field("howTo2", &HowToPlay::howTo2)
            .field("howToPc", &HowToPlay::howToPc)
            .field("backGround", &HowToPlay::backGround)
            .readOnly("cBtnsWidth", &HowToPlay::cBtnsWidth)
            .readOnly("cBtnHeight", &HowToPlay::cBtnHeight)
            .readOnly("cSpaces", &HowToPlay::cSpaces)
            .message("OnScreenResized", &HowToPlay::setSizes);
    }

    void sceneStart() override;
    void guiPass() override;

private:
    // The margin, the button sizes and the font size, from the screen size.
    void setSizes();
};
