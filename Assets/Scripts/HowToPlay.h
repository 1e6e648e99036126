#pragma once
#include <array>
#include <vector>

#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// The how-to-play pages, one for each way of playing in use and one for the level and its results:
// keys where there is a keyboard (`isPC`, not on a phone), touch and tilt where the screen is touched, a
// gamepad page while a gamepad is connected. Each page is a picture (numbered marks, no words) with its
// numbered captions from the text table beside it; "Next" turns the pages, "Main" (or Escape, or B) goes
// back to the main menu.
class HowToPlay : public Script {
    SCRIPT_CLASS(HowToPlay)

public:
    bool isPC = false;
    GuiStyle* btnStyle = nullptr;
    // The captions' style.
    GuiStyle* textStyle = nullptr;
    // The picture of the page shown now.
    const Texture* temp = nullptr;
    const Texture* howTo1 = nullptr;
    const Texture* howTo2 = nullptr;
    const Texture* howToPc = nullptr;
    const Texture* backGround = nullptr;

private:
    float cBtnsWidth = 0.0f;
    float cBtnHeight = 0.0f;
    float cSpaces = 0.0f;
    // The page shown now, among those of the controls in use.
    int page = 0;

public:
    static void describe(FieldTable<HowToPlay>& t) {
        t.field("isPC", &HowToPlay::isPC)
            .field("btnStyle", &HowToPlay::btnStyle)
            .field("textStyle", &HowToPlay::textStyle)
            .field("temp", &HowToPlay::temp)
            .field("howTo1", &HowToPlay::howTo1)
            .field("howTo2", &HowToPlay::howTo2)
            .field("howToPc", &HowToPlay::howToPc)
            .field("backGround", &HowToPlay::backGround)
            .readOnly("cBtnsWidth", &HowToPlay::cBtnsWidth)
            .readOnly("cBtnHeight", &HowToPlay::cBtnHeight)
            .readOnly("cSpaces", &HowToPlay::cSpaces)
            .readOnly("page", &HowToPlay::page)
            .message("OnScreenResized", &HowToPlay::setSizes);
    }

    void sceneStart() override;
    void guiPass() override;

    // A page: its picture and the text ids of its numbered captions ("" for none).
    struct Page {
        const Texture* picture;
        std::array<const char*, 3> captions;
    };
    // The pages of the controls in use, in order.
    std::vector<Page> pages() const;

private:
    // The margin, the button sizes and the font sizes, from the screen size.
    void setSizes();
    void drawPage(const Page& shown);
};
