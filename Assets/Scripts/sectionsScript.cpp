/*
 * Draws the level selection screen and sells its closed levels. Between them, created and
 * sceneStart read the stored level number and compute the layout from the screen size, and a
 * resize message computes the layout again. Each guiPass shows either the level pictures or the
 * unlock dialog, as unLockMode says: pressing a closed level fills in the offer through
 * UnlockLevel, the next pass shows it, and unlockDialog clears the mode once it is answered. The
 * gold balance is read from the preferences at each use, so no copy of it here can go stale.
 */
#include "sectionsScript.h"

#include <algorithm>
#include <string>

#include "LevelRecords.h"
#include "MenuGui.h"
#include "ProgressKeys.h"
#include "engine/gui/Gui.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(sectionsScript);

// A resized screen reaches screenResized only through the message registered at the end; nothing
// in this class calls it.
void sectionsScript::describe(FieldTable<sectionsScript>& t) {
    t.readOnly("scrollPos2", &sectionsScript::scrollPos2)
        .readOnly("scrollPos", &sectionsScript::scrollPos)
        .readOnly("spaceBetweenButtons", &sectionsScript::spaceBetweenButtons)
        .readOnly("buttonWidth", &sectionsScript::buttonWidth)
        .readOnly("buttonHeight", &sectionsScript::buttonHeight)
        .field("button1", &sectionsScript::button1)
        .field("button2", &sectionsScript::button2)
        .field("button3", &sectionsScript::button3)
        .field("button4", &sectionsScript::button4)
        .field("kilitStyle", &sectionsScript::kilitStyle)
        .field("btnBackStyle", &sectionsScript::btnBackStyle)
        .field("totalGoldStyle", &sectionsScript::totalGoldStyle)
        .field("rightButtonStyle", &sectionsScript::rightButtonStyle)
        .field("leftButtonStyle", &sectionsScript::leftButtonStyle)
        .field("kestroAdStyle", &sectionsScript::kestroAdStyle)
        .field("kestroAdTexture", &sectionsScript::kestroAdTexture)
        .field("backGround", &sectionsScript::backGround)
        .field("unlockBack", &sectionsScript::unlockBack)
        .field("kestroAdBack", &sectionsScript::kestroAdBack)
        .readOnly("guiSpace", &sectionsScript::guiSpace)
        .readOnly("guiImageSize", &sectionsScript::guiImageSize)
        .readOnly("cSpaces", &sectionsScript::cSpaces)
        .readOnly("cBtnsWidth", &sectionsScript::cBtnsWidth)
        .readOnly("cBtnHeight", &sectionsScript::cBtnHeight)
        .readOnly("level2Cost", &sectionsScript::level2Cost)
        .readOnly("level3Cost", &sectionsScript::level3Cost)
        .readOnly("level4Cost", &sectionsScript::level4Cost)
        .readOnly("levelNumber", &sectionsScript::levelNumber)
        .readOnly("unLockMode", &sectionsScript::unLockMode)
        .readOnly("unlockLevelNo", &sectionsScript::unlockLevelNo)
        .readOnly("unlockCost", &sectionsScript::unlockCost)
        .readOnly("needSomeGold", &sectionsScript::needSomeGold)
        .readOnly("adWatched", &sectionsScript::adWatched)
        .readOnly("adFontSize", &sectionsScript::adFontSize)
        .field("goldSound", &sectionsScript::goldSound)
        .message("OnScreenResized", &sectionsScript::screenResized);
}

void sectionsScript::created() {
    setPictureSizes();
    // The header gives the same three prices as defaults, but these assignments come later and
    // win, so a price changed only there has no effect.
    level2Cost = 2500;
    level3Cost = 5000;
    level4Cost = 7500;
    scrollPos = Vec2(0.0f);
    adFontSize = 20;
}

void sectionsScript::setPictureSizes() {
    const Vec2 screen = scene().screenSize();
    const float w = float(int(screen.x));
    const float h = float(int(screen.y));
    spaceBetweenButtons = 0.02f * w;
    buttonWidth = 0.18f * w;
    buttonHeight = 0.62f * h;
}

void sectionsScript::sceneStart() {
    loadLevelNumber();
    setSizes();
    // Index i stands for level i + 1, so slot 0 answers for "level1". The answers are kept until
    // the next scene start, and recordsOnTile reads them in each pass without asking again.
    for (size_t i = 0; i < bestRunKept.size(); ++i)
        bestRunKept[i] = scene().context().replays.hasBest("level" + std::to_string(i + 1));
}

// The font sizes are written into the style objects themselves, so whatever else draws with the
// same style changes too. recordsOnTile and guiPass derive label heights from totalGoldStyle's
// size and need this to have run first.
void sectionsScript::setSizes() {
    const int w = int(scene().screenSize().x);
    cSpaces = 0.01875f * float(w);
    cBtnsWidth = 0.25f * float(w);
    cBtnHeight = 0.1f * float(int(scene().screenSize().y));
    requireStyle(btnBackStyle, "btnBackStyle").fontSize = fontSizeFor(0.05f, scene().screenSize());
    requireStyle(totalGoldStyle, "totalGoldStyle").fontSize = fontSizeFor(0.025f, scene().screenSize());
    requireStyle(kilitStyle, "kilitStyle").fontSize = fontSizeFor(0.02f, scene().screenSize());
    guiImageSize = 0.38f * float(w);
    requireStyle(kestroAdStyle, "kestroAdStyle").fontSize = fontSizeFor(0.024f, scene().screenSize());
}

void sectionsScript::screenResized() {
    setPictureSizes();
    setSizes();
}

void sectionsScript::loadLevelNumber() {
    levelNumber = prefs().getInt(ProgressKeys::kLevelNumber);
}

void sectionsScript::frameStep() {
    if (!adWatched) return;
    adWatched = false;
    startRoutine(GoldSounds());
}

Routine sectionsScript::GoldSounds() {
    return countUpGold(scene(), goldSound);
}

// Opens the dialog whether or not the bank can pay. With 3000 banked, level 2 at 2500 sets
// unlockLevelNo to 2, while level 3 at 5000 leaves it at 0 and only offeredLevel carries the 3 for
// the dialog's text.
void sectionsScript::UnlockLevel(int cost, int levelNo) {
    unLockMode = true;
    unlockCost = cost;
    offeredLevel = levelNo;
    // Outside a dialog unlockLevelNo is always 0, so a level the bank does not cover reads as none.
    if (prefs().getInt(ProgressKeys::kTotalGolds) >= cost) unlockLevelNo = levelNo;
}

// levelNumber is the highest open level, so one number opens every level up to it: at 3, levels 1
// to 3 load and level 4 opens the dialog. At 0, level 1 still loads, and the clamp gives it the
// default focus.
void sectionsScript::levelButton(int level, float x, GuiStyle* picture, const char* field, int cost) {
    const Rect r{x, 0.2f * float(gui().screenHeight()), buttonWidth, buttonHeight};
    // The highest open level is the screen's forward action.
    if (level == std::clamp(levelNumber, 1, 4)) gui().setDefaultFocus();
    if (!needSomeGold && gui().button(r, "", &requireStyle(picture, field))) {
        if (level == 1 || levelNumber >= level)
            scene().loadScene("level" + std::to_string(level));
        else
            UnlockLevel(cost, level);
    }
    // The lock lies on the level's button, which takes the press.
    const bool open = level == 1 || levelNumber >= level;
    if (!open)
        gui().button(r, std::to_string(cost), &requireStyle(kilitStyle, "kilitStyle"));
    else if (!needSomeGold)
        recordsOnTile(level, r);
}

// The best total lies along the foot of the picture (a label: the picture's button takes the press);
// "Watch" is a button of its own in the gap below the picture.
void sectionsScript::recordsOnTile(const int level, const Rect& tile) {
    // This has to be the name that levelButton loads and that sceneStart asked the replays about.
    const std::string name = "level" + std::to_string(level);
    const LevelRecords records(scene().records(), name);
    GuiStyle& style = requireStyle(totalGoldStyle, "totalGoldStyle");
    // The label is two font sizes high and starts three above the picture's foot, so it ends one
    // above it. At size 16 it is 32 high and runs from 48 to 16 above the foot.
    const float height = 2.0f * float(style.fontSize);
    if (records.hasBestTotal())
        gui().label(Rect{tile.x, tile.y + tile.height - 1.5f * height, tile.width, height},
                    locWith("Best: {0}", std::to_string(records.bestTotal())), &style);
    if (!bestRunKept[size_t(level - 1)]) return;
    // The pictures end at 0.2 + 0.62 = 0.82 of the height and "Back" begins at 0.9, which leaves
    // this 0.08. On a screen 720 high the gap is 57.6, and the button fills 46.08 of it, starting
    // 5.76 below the picture. A change to either height has to be carried over here.
    const float gap = 0.08f * float(gui().screenHeight());
    if (gui().button(Rect{tile.x, tile.y + tile.height + 0.1f * gap, tile.width, 0.8f * gap}, loc("Watch"),
                     &style) &&
        !scene().context().replays.watchBest(name, nullptr))
        scene().postNotice(loc("This replay cannot be played"));
}

void sectionsScript::guiPass() {
    const int W = gui().screenWidth();
    const int H = gui().screenHeight();
    const float centre = float(W / 2);
    const float s = spaceBetweenButtons;
    const float bw = buttonWidth;
    GuiStyle& back = requireStyle(btnBackStyle, "btnBackStyle");

    if (unLockMode) {
        unlockDialog(back);
    } else {
        // The row is symmetric about the centre. At 1280 wide the pictures start at 140.8, 396.8,
        // 652.8 and 908.8, and the last ends at 1139.2, again 140.8 from the edge. Level 1 is open
        // at any level number, so its cost of 0 is never offered.
        levelButton(1, centre - 1.5f * s - 2.0f * bw, button1, "button1", 0);
        levelButton(2, centre - 0.5f * s - bw, button2, "button2", level2Cost);
        levelButton(3, centre + 0.5f * s, button3, "button3", level3Cost);
        levelButton(4, centre + 1.5f * s + bw, button4, "button4", level4Cost);
    }
    gui().drawTexture(Rect{0, 0, float(W), float(H)}, &requireTexture(backGround, "backGround"));
    // Under an open dialog "Back" is inactive, and Escape or B close the dialog instead.
    if (unLockMode) gui().beginInactive();
    if (gui().button(Rect{cSpaces, float(H) - cBtnHeight, cBtnsWidth, cBtnHeight}, " " + loc("Back"),
                     &back) ||
        (!unLockMode && gui().takeBack()))
        scene().loadScene("shipselect");
    // Nothing between the two checks changes unLockMode, so each beginInactive gets its
    // endInactive.
    if (unLockMode) gui().endInactive();
    GuiStyle& gold = requireStyle(totalGoldStyle, "totalGoldStyle");
    const float L = guiImageSize;
    gui().label(Rect{centre - 0.25f * L, 0, 0.5f * L, 3.6f * float(gold.fontSize)},
                std::to_string(prefs().getInt(ProgressKeys::kTotalGolds)), &gold);
}

void sectionsScript::unlockDialog(GuiStyle& style) {
    const UnlockOffer offer{loc("Level") + " " + std::to_string(offeredLevel), unlockCost,
                            prefs().getInt(ProgressKeys::kTotalGolds)};
    const DialogAnswer answer = showUnlockDialog(gui(), style, unlockBack, offer);
    // None leaves the mode on, and the next pass shows the dialog again. Any other answer closes
    // it, whether or not the purchase goes through.
    if (answer == DialogAnswer::None) return;
    unLockMode = false;
    // A dialog that named no level sells nothing, whatever the bank holds by now.
    if (answer == DialogAnswer::Buy && unlockLevelNo >= 2 && payFromBank(prefs(), unlockCost)) {
        // Reached only after payFromBank has returned true. Reading the stored number back into
        // levelNumber makes the next pass draw the level as open.
        prefs().setInt(ProgressKeys::kLevelNumber, unlockLevelNo);
        unlockCost = 0;
        loadLevelNumber();
    }
    // Outside a dialog no level is waiting to be bought, however the dialog was left.
    unlockLevelNo = 0;
}
