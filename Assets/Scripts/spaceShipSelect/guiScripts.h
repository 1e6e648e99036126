#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

class FallowShip;

// The hangar: browse the five ships with the arrows, see their handling and gun power as marks and
// their price or selected state on a 3D label, buy a locked ship with banked gold, select an unlocked
// one, and leave with "Play" (level select) or "Main".
class guiScripts : public Script {
    SCRIPT_CLASS(guiScripts)

public:
    GuiStyle* totalGoldStyle = nullptr;
    GuiStyle* TextStyle = nullptr;
    GuiStyle* TextStyle2 = nullptr;
    GuiStyle* ScoreStyle = nullptr;
    GuiStyle* btnStyle = nullptr;
    GuiStyle* selectedStyle = nullptr;
    GuiStyle* rightButtonStyle = nullptr;
    GuiStyle* leftButtonStyle = nullptr;
    GuiStyle* kestroAdStyle = nullptr;
    GuiStyle* kestroAdTexture = nullptr;
    // The object whose world-space label shows the browsed ship's price or selected state.
    Ref<SceneObject> text3D;

private:
    float guiSpace = 0.0f;
    float guiImageSize = 0.0f;
    float cSpaces = 0.0f;
    float cBtnsWidth = 0.0f;
    float cBtnHeight = 0.0f;

public:
    const Texture* backGround = nullptr;
    const Texture* whiteBox = nullptr;
    const Texture* unlockBack = nullptr;
    const Texture* kestroAdBack = nullptr;
    Ref<FallowShip> camera;

private:
    static constexpr int kShips = 5;
    int shipNumber = 1;
    // Marks per ship, indexed by ship number (1 to 5 used).
    std::vector<int> shipHandling;
    std::vector<int> shipGunPower;
    int unlockedShipNumber = 0;
    std::vector<int> shipCost{0, 0, 2000, 4000, 6000, 8000};
    bool unLockMode = false;
    // The ship "OK" will unlock, 0 when the bank did not cover its price.
    int unlockShipNo = 0;
    int unlockCost = 0;
    bool needSomeGold = false;
    bool adWatched = false;
    int adFontSize = 20;

public:
    const AudioClip* goldSound = nullptr;

    static void describe(FieldTable<guiScripts>& t);

    void sceneStart() override;
    void frameStep() override;
    void guiPass() override;

private:
    void setHandlingAndGunPower();
    // The fonts, the buttons and the ship picture's size, from the screen size.
    void setSizes();
    void ShipCost3DText();
    void UnlockShip(int cost, int shipNoToUnlock);
    void browseTo(int ship);
    void unlockDialog(GuiStyle& style);
    Routine GoldSounds();
};
