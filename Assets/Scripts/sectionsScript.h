#pragma once
#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// The level select: four level pictures side by side, centred on the screen; level 1 always open,
// levels 2 to 4 bought once with banked gold through an unlock dialog; "Back" to the hangar.
class sectionsScript : public Script {
    SCRIPT_CLASS(sectionsScript)

private:
    Vec2 scrollPos2{0.0f};
    Vec2 scrollPos{0.0f};
    float spaceBetweenButtons = 0.0f;
    float buttonWidth = 0.0f;
    float buttonHeight = 0.0f;

public:
    GuiStyle* button1 = nullptr;
    GuiStyle* button2 = nullptr;
    GuiStyle* button3 = nullptr;
    GuiStyle* button4 = nullptr;
    GuiStyle* kilitStyle = nullptr;
    GuiStyle* btnBackStyle = nullptr;
    GuiStyle* totalGoldStyle = nullptr;
    GuiStyle* rightButtonStyle = nullptr;
    GuiStyle* leftButtonStyle = nullptr;
    GuiStyle* kestroAdStyle = nullptr;
    GuiStyle* kestroAdTexture = nullptr;
    const Texture* backGround = nullptr;
    const Texture* unlockBack = nullptr;
    const Texture* kestroAdBack = nullptr;

private:
    float guiSpace = 0.0f;
    float guiImageSize = 0.0f;
    float cSpaces = 0.0f;
    float cBtnsWidth = 0.0f;
    float cBtnHeight = 0.0f;
    int level2Cost = 2500;
    int level3Cost = 5000;
    int level4Cost = 7500;
    int levelNumber = 0;
    bool unLockMode = false;
    // The level "OK" will unlock, 0 when the bank did not cover its price.
    int unlockLevelNo = 0;
    int unlockCost = 0;
    // The level the open dialog offers, whether or not the bank covers it.
    int offeredLevel = 0;
    bool needSomeGold = false;
    bool adWatched = false;
    int adFontSize = 20;

public:
    const AudioClip* goldSound = nullptr;

    static void describe(FieldTable<sectionsScript>& t);

    void created() override;
    void sceneStart() override;
    void frameStep() override;
    void guiPass() override;

private:
    // The level pictures' size and gap, set at creation.
    void setPictureSizes();
    // The buttons, the fonts and the dialog's image size, set at scene start.
    void setSizes();
    void screenResized();
    void loadLevelNumber();
    void UnlockLevel(int cost, int levelNo);
    // One level's picture button (and its lock with the price while the level is closed).
    void levelButton(int level, float x, GuiStyle* picture, const char* field, int cost);
    // An open level's best total on its picture, and below it the offer to watch its best run.
    void recordsOnTile(int level, const Rect& tile);
    void unlockDialog(GuiStyle& style);
    Routine GoldSounds();

    // Which levels have a recording of their best run, looked up at scene start.
    std::array<bool, 4> bestRunKept{};
};
