/*
 * Runs the ship selection screen: shipNumber is the ship on view, while the preferences hold the
 * highest unlocked ship, the selected ship and the gold. At scene start it collects each ship's
 * marks from the tagged ship objects and computes the layout, which a resize message computes
 * again. Each guiPass updates the 3D label, draws the marks, the gold and the buttons, and acts on
 * a press at once: browseTo changes the ship on view, UnlockShip opens the dialog, and
 * unlockDialog stores a purchase and selects the new ship.
 */
#include "spaceShipSelect/guiScripts.h"

#include <algorithm>
#include <string>

#include "FallowShip.h"
#include "MenuGui.h"
#include "ProgressKeys.h"
#include "Ship.h"
#include "Tags.h"
#include "engine/audio/Audio.h"
#include "engine/core/MissingReference.h"
#include "engine/gui/Gui.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(guiScripts);

namespace {

// The label sinks from the browse height toward this one.
constexpr float kLabelRestHeight = -3.0f;

// Gives one "i " per mark, so 3 becomes "i i i " with a space at the end; a count of zero or less
// gives an empty text.
std::string marks(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "i ";
    return text;
}

} // namespace

void guiScripts::describe(FieldTable<guiScripts>& t) {
    t.field("totalGoldStyle", &guiScripts::totalGoldStyle)
        .field("TextStyle", &guiScripts::TextStyle)
        .field("TextStyle2", &guiScripts::TextStyle2)
        .field("ScoreStyle", &guiScripts::ScoreStyle)
        .field("btnStyle", &guiScripts::btnStyle)
        .field("selectedStyle", &guiScripts::selectedStyle)
        .field("rightButtonStyle", &guiScripts::rightButtonStyle)
        .field("leftButtonStyle", &guiScripts::leftButtonStyle)
        .field("kestroAdStyle", &guiScripts::kestroAdStyle)
        .field("kestroAdTexture", &guiScripts::kestroAdTexture)
        .field("text3D", &guiScripts::text3D)
        .readOnly("guiSpace", &guiScripts::guiSpace)
        .readOnly("guiImageSize", &guiScripts::guiImageSize)
        .readOnly("cSpaces", &guiScripts::cSpaces)
        .readOnly("cBtnsWidth", &guiScripts::cBtnsWidth)
        .readOnly("cBtnHeight", &guiScripts::cBtnHeight)
        .field("backGround", &guiScripts::backGround)
        .field("whiteBox", &guiScripts::whiteBox)
        .field("unlockBack", &guiScripts::unlockBack)
        .field("kestroAdBack", &guiScripts::kestroAdBack)
        .field("camera", &guiScripts::camera)
        .readOnly("shipNumber", &guiScripts::shipNumber)
        .readOnly("shipHandling", &guiScripts::shipHandling)
        .readOnly("shipGunPower", &guiScripts::shipGunPower)
        .readOnly("unlockedShipNumber", &guiScripts::unlockedShipNumber)
        .readOnly("shipCost", &guiScripts::shipCost)
        .readOnly("unLockMode", &guiScripts::unLockMode)
        .readOnly("unlockShipNo", &guiScripts::unlockShipNo)
        .readOnly("unlockCost", &guiScripts::unlockCost)
        .readOnly("needSomeGold", &guiScripts::needSomeGold)
        .readOnly("adWatched", &guiScripts::adWatched)
        .readOnly("adFontSize", &guiScripts::adFontSize)
        .field("goldSound", &guiScripts::goldSound)
        .message("OnScreenResized", &guiScripts::setSizes);
}

void guiScripts::sceneStart() {
    unlockedShipNumber = prefs().getInt(ProgressKeys::kShipNumber);
    // Both lists need their slots before setHandlingAndGunPower writes into them by ship number.
    // Slot 0 and slots 6 to 9 stay 0.
    shipHandling.assign(10, 0);
    shipGunPower.assign(10, 0);
    setHandlingAndGunPower();
    // A stored ship outside the hangar's five (the levels also know a sixth) is browsed as the nearest.
    const int selected = prefs().getInt(ProgressKeys::kSelectedShip);
    // A stored 0 or 1 leaves the default of ship 1, and a stored 6 becomes 5. This keeps
    // shipNumber within 1 to 5, which the indexing of the marks and prices relies on.
    if (selected > 1) shipNumber = std::min(selected, kShips);
    setSizes();
}

// Runs at scene start and again for each resize message. At 1280 by 720 the bottom buttons are 320
// by 72 with a side margin of 24: "Main" covers 24 to 344, the middle button 480 to 800 and "Play"
// 936 to 1256.
void guiScripts::setSizes() {
    const int w = int(scene().screenSize().x);
    const int statSize = fontSizeFor(0.025f, scene().screenSize());
    const int buttonSize = fontSizeFor(0.05f, scene().screenSize());
    requireStyle(TextStyle2, "TextStyle2").fontSize = statSize;
    requireStyle(TextStyle, "TextStyle").fontSize = statSize;
    requireStyle(ScoreStyle, "ScoreStyle").fontSize = statSize;
    requireStyle(totalGoldStyle, "totalGoldStyle").fontSize = statSize;
    requireStyle(btnStyle, "btnStyle").fontSize = buttonSize;
    requireStyle(leftButtonStyle, "leftButtonStyle").fontSize = buttonSize;
    requireStyle(rightButtonStyle, "rightButtonStyle").fontSize = buttonSize;
    requireStyle(kestroAdStyle, "kestroAdStyle").fontSize = fontSizeFor(0.024f, scene().screenSize());

    guiSpace = 0.025f * float(w);
    guiImageSize = 0.38f * float(w);
    cSpaces = 0.01875f * float(w);
    cBtnsWidth = 0.25f * float(w);
    cBtnHeight = 0.1f * float(int(scene().screenSize().y));
}

// The scene has to hold an object with a Ship for each of the five tags; one missing throws here,
// at scene start, before any marks are drawn.
void guiScripts::setHandlingAndGunPower() {
    for (int k = 1; k <= kShips; ++k) {
        const std::string tag = Tags::ship(k);
        SceneObject* const holder = scene().findWithTag(tag);
        if (holder == nullptr) throw MissingReference("no ship object tagged \"" + tag + "\"");
        const Ship* const ship = holder->getScript<Ship>();
        if (ship == nullptr) throw MissingReference("\"" + holder->name() + "\" carries no Ship");
        // The sum is cut to a whole number, not its parts: a turn power of 100 and a thrust of 25
        // give 2.5 + 2.5 = 5 marks, where cutting each part first would give 4.
        shipHandling[size_t(k)] = static_cast<int>(ship->thrustTurnPower / 40.0f + ship->thrustPower / 10.0f);
        shipGunPower[size_t(k)] = 2 * ship->gunPower;
    }
}

void guiScripts::frameStep() {
    if (!adWatched) return;
    adWatched = false;
    startRoutine(GoldSounds());
}

Routine guiScripts::GoldSounds() {
    return countUpGold(scene(), goldSound);
}

// Expects a ship from 1 to kShips, which the arrows' conditions in guiPass ensure. Setting the
// label's height back to 0 makes ShipCost3DText let it sink afresh for the new ship.
void guiScripts::browseTo(int ship) {
    shipNumber = ship;
    camera->targetShipName = Tags::ship(ship);
    const Vec3 at = text3D->position();
    text3D->setPosition(Vec3(at.x, 0.0f, at.z));
    unLockMode = false;
}

void guiScripts::ShipCost3DText() {
    SceneObject& label = *text3D;
    Vec3 at = label.position();
    // Covers a share of the remaining way equal to the time step, so the label slows as it nears
    // the rest height: from 0 with steps of 0.1 it goes to -0.3, then -0.57. The clamp makes a
    // step of over a second land on -3 instead of passing it.
    at.y += (kLabelRestHeight - at.y) * std::clamp(deltaTime(), 0.0f, 1.0f);
    label.setPosition(at);
    if (!label.text3d) throw MissingReference("\"" + label.name() + "\" has no 3D text label");
    std::string& text = label.text3d->text;
    // Selected comes first, then the price of a locked ship, and otherwise the label is empty. A
    // locked ship that costs 0 shows no price, which is the case for ship 1.
    if (prefs().getInt(ProgressKeys::kSelectedShip) == shipNumber)
        text = scene().platform() == Platform::Android ? "\u2714" : loc("Selected");
    else if (shipNumber > unlockedShipNumber && shipCost[size_t(shipNumber)] != 0)
        text = std::to_string(shipCost[size_t(shipNumber)]);
    else
        text.clear();
}

// The dialog opens even when the bank falls short. With 5000 banked, ship 3 at 4000 is named in
// unlockShipNo, while ship 4 at 6000 sets it to 0. Since it is set on every opening, a number left
// from a cancelled dialog does not carry over.
void guiScripts::UnlockShip(int cost, int shipNoToUnlock) {
    unLockMode = true;
    unlockCost = cost;
    unlockShipNo = prefs().getInt(ProgressKeys::kTotalGolds) >= cost ? shipNoToUnlock : 0;
}

void guiScripts::guiPass() {
    ShipCost3DText();
    const float w = float(gui().screenWidth());
    const float h = float(gui().screenHeight());
    const int halfW = gui().screenWidth() / 2;
    const float G = guiSpace;
    const float L = guiImageSize;
    const float C = cSpaces;
    const float B = cBtnsWidth;
    const float bh = cBtnHeight;
    GuiStyle& text = requireStyle(TextStyle, "TextStyle");
    const float F = float(text.fontSize);
    GuiStyle& buttons = requireStyle(btnStyle, "btnStyle");

    gui().drawTexture(Rect{0, 0, w, h}, &requireTexture(backGround, "backGround"));
    gui().label(Rect{G, G, L, 1.2f * F},
                " " + loc("Handling") + " > " + marks(shipHandling[size_t(shipNumber)]), &text);
    gui().label(Rect{w - L - G, G, L, 1.2f * F},
                marks(shipGunPower[size_t(shipNumber)]) + "< " + loc("Gun Power"),
                &requireStyle(TextStyle2, "TextStyle2"));
    gui().label(Rect{float(halfW) - 0.25f * L, 0, 0.5f * L, 3.6f * F},
                std::to_string(prefs().getInt(ProgressKeys::kTotalGolds)),
                &requireStyle(totalGoldStyle, "totalGoldStyle"));
    // Under an open dialog the screen's buttons are inactive.
    if (unLockMode) gui().beginInactive();
    // The 4 is kShips - 1, as the last ship has no right neighbour. Another ship needs this
    // number, kShips and a price in shipCost changed together, or the arrow and the lists
    // disagree.
    if (shipNumber <= 4 && gui().button(Rect{w - bh, (h - bh) * 0.5f, bh, 1.5f * bh}, "",
                                        &requireStyle(rightButtonStyle, "rightButtonStyle")))
        browseTo(shipNumber + 1);
    if (shipNumber >= 2 && gui().button(Rect{0, (h - bh) * 0.5f, bh, 1.5f * bh}, "",
                                        &requireStyle(leftButtonStyle, "leftButtonStyle")))
        browseTo(shipNumber - 1);
    if (gui().button(Rect{C, h - bh, B, bh}, " " + loc("Main"), &buttons)) scene().loadScene("entrance");
    const Rect middle{(w - B) * 0.5f, h - bh, B, bh};
    // A locked ship gets "Unlock", an unlocked one that is not selected gets "Select", and the
    // selected one gets no middle button. unlockedShipNumber is the highest unlocked ship, so
    // every ship up to it counts as unlocked.
    if (shipNumber > unlockedShipNumber) {
        if (gui().button(middle, loc("Unlock"), &buttons))
            UnlockShip(shipCost[size_t(shipNumber)], shipNumber);
    } else if (prefs().getInt(ProgressKeys::kSelectedShip) != shipNumber) {
        if (gui().button(middle, loc("Select"), &buttons))
            prefs().setInt(ProgressKeys::kSelectedShip, shipNumber);
    }
    gui().setDefaultFocus();
    // Leaves the stored selection as it is: browsing to a ship without pressing "Select" does not
    // change which ship is selected.
    if (gui().button(Rect{w - (C + B), h - bh, B, bh}, "  " + loc("Play"), &buttons))
        scene().loadScene("sections");
    if (unLockMode) {
        gui().endInactive();
        // The dialog comes after endInactive so that its own buttons can be pressed, and after the
        // other controls so that it is drawn last.
        unlockDialog(buttons);
    } else if (gui().takeBack()) {
        // The back action leads where "Main" does, and is taken here only while no dialog is open.
        scene().loadScene("entrance");
    }
}

void guiScripts::unlockDialog(GuiStyle& style) {
    const UnlockOffer offer{loc("Ship") + " " + std::to_string(shipNumber), unlockCost,
                            prefs().getInt(ProgressKeys::kTotalGolds)};
    const DialogAnswer answer = showUnlockDialog(gui(), style, unlockBack, offer);
    // Without an answer the mode stays on and the dialog returns in the next pass.
    if (answer == DialogAnswer::None) return;
    unLockMode = false;
    // A dialog that named no ship sells nothing, whatever the bank holds by now. Ship 1 is for sale
    // (at 0) only where no ship number was ever stored.
    if (answer == DialogAnswer::Buy && unlockShipNo >= 1 && payFromBank(prefs(), unlockCost)) {
        // A bought ship becomes the selected one too, so the player need not press "Select".
        // Reading the number back into unlockedShipNumber takes the "Unlock" button away from the
        // next pass on.
        prefs().setInt(ProgressKeys::kShipNumber, unlockShipNo);
        prefs().setInt(ProgressKeys::kSelectedShip, unlockShipNo);
        unlockShipNo = 0;
        unlockCost = 0;
        unlockedShipNumber = prefs().getInt(ProgressKeys::kShipNumber);
    }
}
