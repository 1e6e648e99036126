// The hangar: browsing the five ships, their marks and 3D label, buying and selecting.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <string>

#include "FallowShip.h"
#include "MenuFixture.h"
#include "Ship.h"

namespace {

// A gun power of 0 doubles as the mark for a ship that is left out, so a ship that should appear
// needs at least 1.
struct Stats {
    float turn, thrust;
    int gun;
};
// Index k describes ship k + 1: entry 0 is "ship1" and entry 4 is "ship5". Tests that need other
// values change a copy.
constexpr std::array<Stats, 5> kShips{{{100, 20, 1}, {110, 24, 2}, {120, 28, 2}, {135, 32, 3}, {150, 36, 4}}};

// A hangar with the ships given (a ship of gun power 0 is left out of the scene).
std::string hangar(const std::array<Stats, 5>& ships = kShips) {
    // The label and the camera are named here because the hangar script's "@label" and "@camera"
    // fields refer to them by those names.
    std::string objects = R"({"name": "camera", "position": [0, 3, -8], "camera": {"main": true},
        "scripts": [{"type": "FallowShip"}]},
        {"name": "label", "position": [0, 0, 4], "text3d": {"text": "", "size": 1}})";
    for (size_t k = 0; k < ships.size(); ++k) {
        // Skipping leaves the numbers and places of the later ships alone: without index 2 the
        // scene holds ship1, ship2, ship4 and ship5 at x 0, 10, 30 and 40.
        if (ships[k].gun == 0) continue;
        const std::string n = std::to_string(k + 1);
        // Each ship's text starts with its own comma. That stays valid JSON even when ships are
        // skipped, because the label object always comes before them.
        objects += R"(, {"name": "ship)" + n + R"(", "tag": "ship)" + n + R"(", "position": [)" +
                   std::to_string(10 * k) + R"(, 0, 0], "rigidbody": {"freezePosition": [true, true, true]},
            "scripts": [{"type": "Ship", "thrustTurnPower": )" +
                   std::to_string(ships[k].turn) + R"(, "thrustPower": )" + std::to_string(ships[k].thrust) +
                   R"(, "gunPower": )" + std::to_string(ships[k].gun) + "}]}";
    }
    objects += R"(, {"name": "hangar", "scripts": [{"type": "guiScripts",
        "totalGoldStyle": "style:menu_gold", "TextStyle": "style:hangar_stat_left",
        "TextStyle2": "style:hangar_stat_right", "ScoreStyle": "style:menu_score", "btnStyle": "style:menu_button",
        "rightButtonStyle": "style:arrow_right", "leftButtonStyle": "style:arrow_left",
        "kestroAdStyle": "style:menu_ad", "text3D": "@label", "backGround": "texture:hangar_overlay",
        "unlockBack": "texture:unlock_back", "camera": "@camera"}]})";
    return R"({"scene": "shipselect", "objects": [)" + objects + "]}";
}

// Sets up a hangar for a given bank, number of unlocked ships and selection. The preferences are
// stored before the scene is loaded, so its scripts start from them, and one frame is run so that
// there are GUI draws for the helpers to search.
struct Hangar {
    std::unique_ptr<Scene> scene = makeMenuScene();

    Hangar(int gold, int unlocked, int selected, const std::string& data = hangar()) {
        scene->prefs().setInt("totalGolds", gold);
        scene->prefs().setInt("shipNumber", unlocked);
        scene->prefs().setInt("selectedShip", selected);
        loadTestScene(*scene, data);
        runFrames(*scene, 1, kMenuDt);
    }
    const std::string& label() const { return scene->find("label")->text3d->text; }
    float labelHeight() const { return scene->find("label")->position().y; }
    // Looks at the recorded draws, so it tells what was last drawn; a change that takes effect in
    // the next frame needs a runFrames first.
    bool hasArrow(const char* style) const {
        for (const GuiDraw& d : scene->gui().draws())
            if (d.style == style) return true;
        return false;
    }
    // Returning together with the click ends the walk over the draws, so the loop never goes on
    // through a list that the click may have changed. A missing arrow fails the test but does not
    // stop it.
    void arrow(const char* style) {
        for (const GuiDraw& d : scene->gui().draws())
            if (d.style == style) return clickAt(*scene, centreOf(d.rect));
        ADD_FAILURE() << "no " << style;
    }
    void next() { arrow("arrow_right"); }
    void previous() { arrow("arrow_left"); }
    int pref(const char* key) const { return scene->prefs().getInt(key); }
    bool shows(const std::string& text) const { return drawWithText(*scene, text) != nullptr; }
};

TEST(Hangar, FirstRunShowsThePricesOfTheLockedShipsAndNoArrowPastEitherEnd) {
    Hangar h(1000, 1, 1);
    EXPECT_FALSE(h.hasArrow("arrow_left"));
    EXPECT_EQ(h.label(), "Selected");
    // Each ship costs 2000 more than the one before: ship k costs (k - 1) * 2000, from 2000 for
    // ship 2 to 8000 for ship 5.
    const char* const prices[] = {"2000", "4000", "6000", "8000"};
    for (const char* price : prices) {
        SCOPED_TRACE(price);
        h.next();
        // The label is read only after one more frame following the click on the arrow.
        runFrames(*h.scene, 1, kMenuDt);
        EXPECT_EQ(h.label(), price);
        EXPECT_TRUE(h.shows("Unlock"));
        EXPECT_TRUE(h.hasArrow("arrow_left"));
    }
    EXPECT_FALSE(h.hasArrow("arrow_right"));
    // Four steps from ship 1 end at ship 5, and the camera's target has to follow the browsing
    // there.
    EXPECT_EQ(h.scene->findScript<FallowShip>()->targetShipName, "ship5");
}

// The dialog names the ship, its price and the bank; without the gold it says so and "OK" is inactive.
TEST(Hangar, UnlockWithoutEnoughGoldSaysSoAndOkBuysNothing) {
    Hangar h(1000, 1, 1);
    h.next();
    clickText(*h.scene, "Unlock");
    for (const char* text : {"More Golds Needed!", "Ship 2", "Price: 2000", "Your gold: 1000", "Cancel"})
        EXPECT_TRUE(h.shows(text)) << text;
    EXPECT_TRUE(drawWithText(*h.scene, "OK")->inactive);
    // Clicking the inactive button is the point here: the bank, the unlocked count and the
    // selection must come out below as they went in.
    clickText(*h.scene, "OK");
    EXPECT_TRUE(h.shows("Cancel")) << "an inactive OK leaves the dialog open";
    clickText(*h.scene, "Cancel");
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_FALSE(h.shows("Cancel"));
    EXPECT_EQ(h.pref("totalGolds"), 1000);
    EXPECT_EQ(h.pref("shipNumber"), 1);
    EXPECT_EQ(h.pref("selectedShip"), 1);
}

// Two of the banks match the price exactly, 2000 for ship 2 and 8000 for ship 5, so having just
// enough must do. The third leaves 9000 - 4000 = 5000.
TEST(Hangar, BuyingAShipPaysForItUnlocksEveryShipUpToItAndSelectsIt) {
    struct Case {
        int gold, ship;
    } cases[] = {{2000, 2}, {8000, 5}, {9000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ship);
        Hangar h(c.gold, 1, 1);
        for (int k = 1; k < c.ship; ++k)
            h.next();
        clickText(*h.scene, "Unlock");
        EXPECT_TRUE(h.shows("Ship " + std::to_string(c.ship)));
        EXPECT_TRUE(h.shows("Unlock")) << "the bank covers it: no \"More Golds Needed!\"";
        EXPECT_FALSE(h.shows("More Golds Needed!"));
        clickText(*h.scene, "OK");
        // Only the bought ship's own price is taken, though the ships below it open too: going
        // from ship 1 to ship 5 costs 8000, not 2000 + 4000 + 6000 + 8000.
        EXPECT_EQ(h.pref("totalGolds"), c.gold - (c.ship - 1) * 2000);
        EXPECT_EQ(h.pref("shipNumber"), c.ship);
        EXPECT_EQ(h.pref("selectedShip"), c.ship);
        runFrames(*h.scene, 1, kMenuDt);
        EXPECT_EQ(h.label(), "Selected");
        // Every ship below the bought one is open: an empty label and "Select".
        for (int k = c.ship - 1; k >= 2; --k) {
            // Walks back from the bought ship down to ship 2. After buying ship 5 that checks
            // ships 4, 3 and 2; after buying ship 2 there is nothing between and the loop does not
            // run.
            h.previous();
            runFrames(*h.scene, 1, kMenuDt);
            EXPECT_EQ(h.label(), "");
            EXPECT_TRUE(h.shows("Select"));
        }
    }
}

// Under the dialog the hangar's buttons are inactive: a click on one is a tap beside the dialog, which
// closes it and does nothing else. Once it is closed the next "Unlock" asks afresh.
TEST(Hangar, TheButtonsUnderTheDialogAreInactiveAndTheNextUnlockAsksAfresh) {
    Hangar h(2000, 1, 1);
    h.next();
    clickText(*h.scene, "Unlock");
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_TRUE(h.shows("Ship 2"));
    for (const GuiDraw& d : h.scene->gui().draws())
        if (d.kind == GuiDrawKind::Button) {
            EXPECT_EQ(d.inactive, d.text != "OK" && d.text != "Cancel") << d.text;
        }
    // This click lands on the right arrow while the dialog covers it, so it only closes the
    // dialog: the camera still targets ship 2 below.
    h.next();
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_FALSE(h.shows("Cancel"));
    EXPECT_EQ(h.scene->findScript<FallowShip>()->targetShipName, "ship2");
    EXPECT_EQ(h.pref("totalGolds"), 2000);
    // With the dialog gone the same click browses again. Ship 3 costs 4000 against a bank of 2000,
    // so the new dialog must show its own name and the shortage, with nothing left over from ship
    // 2.
    h.next();
    clickText(*h.scene, "Unlock");
    EXPECT_TRUE(h.shows("Ship 3"));
    EXPECT_TRUE(h.shows("More Golds Needed!"));
    EXPECT_EQ(h.pref("shipNumber"), 1);
}

// The dialog's texts are the button font at 3/4 in the default font; the buttons keep their own
// alignment, size and font once it closes.
TEST(Hangar, TheDialogLeavesTheButtonStyleAsItWas) {
    Hangar h(2000, 1, 1);
    h.next();
    // Copies the draw instead of keeping the pointer, since later frames draw the GUI again and
    // the values from before the dialog are needed at the end.
    const GuiDraw before = *drawWithText(*h.scene, " Main");
    clickText(*h.scene, "Unlock");
    runFrames(*h.scene, 1, kMenuDt);
    // 48 is 3/4 of 64, the size of the button font.
    EXPECT_EQ(drawWithText(*h.scene, "Ship 2")->fontSize, 48);
    EXPECT_EQ(drawWithText(*h.scene, "OK")->fontSize, 48);
    EXPECT_EQ(drawWithText(*h.scene, "OK")->font, "default");
    clickText(*h.scene, "Cancel");
    runFrames(*h.scene, 1, kMenuDt);
    for (const char* text : {" Main", "Unlock", "  Play"}) {
        const GuiDraw* d = drawWithText(*h.scene, text);
        ASSERT_NE(d, nullptr) << text;
        EXPECT_EQ(d->alignment, before.alignment) << text;
        EXPECT_EQ(d->fontSize, before.fontSize) << text;
        EXPECT_EQ(d->font, before.font) << text;
    }
}

// With no ship number ever stored, ship 1 is the one for sale, at 0.
TEST(Hangar, WithoutAStoredShipNumberOkBuysShipOneForNothing) {
    Hangar h(500, 0, 1);
    // The constructor has already stored shipNumber 0 and run with ship 1 selected. Clearing the
    // selection and loading again makes the hangar start without one, so the 1 expected at the end
    // can only come from the purchase.
    h.scene->prefs().setInt("selectedShip", 0);
    loadTestScene(*h.scene, hangar());
    runFrames(*h.scene, 1, kMenuDt);
    clickText(*h.scene, "Unlock");
    EXPECT_TRUE(h.shows("Ship 1"));
    EXPECT_TRUE(h.shows("Price: 0"));
    EXPECT_FALSE(h.shows("More Golds Needed!"));
    clickText(*h.scene, "OK");
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_EQ(h.pref("shipNumber"), 1);
    EXPECT_EQ(h.pref("selectedShip"), 1);
    EXPECT_EQ(h.pref("totalGolds"), 500);
    EXPECT_FALSE(h.shows("Unlock"));
    EXPECT_EQ(h.label(), "Selected");
}

TEST(Hangar, MarksCountTruncatedHandlingAndTwiceTheGunPower) {
    std::array<Stats, 5> ships = kShips;
    // 7.9 tells truncation from rounding: seven marks are expected where rounding would give
    // eight. The gun power of 3 gives 2 * 3 = 6 marks.
    ships[0] = {116, 50, 3}; // 2.9 + 5 = 7.9 handling
    Hangar h(0, 1, 1, hangar(ships));
    EXPECT_TRUE(h.shows(" Handling > i i i i i i i "));
    EXPECT_TRUE(h.shows("i i i i i i < Gun Power"));
}

// Three ships are unlocked, so ship 2 could be selected, but browsing to it alone must not change
// the stored selection.
TEST(Hangar, PlayFliesTheSelectedShipNotTheBrowsedOne) {
    Hangar h(0, 3, 1);
    h.next();
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_TRUE(h.shows("Select"));
    clickText(*h.scene, "  Play");
    EXPECT_EQ(h.scene->sceneName(), "sections");
    EXPECT_EQ(h.pref("selectedShip"), 1);
}

TEST(Hangar, SelectStoresTheBrowsedShipAtOnce) {
    Hangar h(0, 3, 1);
    h.next();
    h.next();
    clickText(*h.scene, "Select");
    // Read without running another frame, because the click itself has to store the choice; the
    // label and button are checked only after the next frame.
    EXPECT_EQ(h.pref("selectedShip"), 3);
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_FALSE(h.shows("Select"));
    EXPECT_EQ(h.label(), "Selected");
    clickText(*h.scene, " Main");
    EXPECT_EQ(h.scene->sceneName(), "entrance");
}

TEST(Hangar, TheLabelSinksFromZeroAfterEachBrowse) {
    Hangar h(1000, 1, 1);
    // The constructor's single frame has already moved the label by 3/60 = 0.05 towards its
    // resting height of -3.
    EXPECT_NEAR(h.labelHeight(), -3.0f / 60.0f, 1e-5f);
    h.next();
    // Browsing puts the label back at exactly 0, and the sinking starts again with the following
    // frame.
    EXPECT_FLOAT_EQ(h.labelHeight(), 0.0f);
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_NEAR(h.labelHeight(), -0.05f, 1e-5f);
    runFrames(*h.scene, 600, kMenuDt);
    EXPECT_NEAR(h.labelHeight(), -3.0f, 1e-3f);
    // Only the height changes; z keeps the 4 given in the scene data.
    EXPECT_FLOAT_EQ(h.scene->find("label")->position().z, 4.0f);
}

TEST(Hangar, TheSelectedMarkIsACheckOnAndroid) {
    Hangar h(1000, 1, 1);
    // The platform is switched after the hangar has loaded and drawn, so the mark must be chosen
    // again in a later frame, not just once at load.
    h.scene->setPlatform(Platform::Android);
    runFrames(*h.scene, 1, kMenuDt);
    EXPECT_EQ(h.label(), "\u2714");
}

TEST(Hangar, AMissingShipEndsTheSetUpAtThatShip) {
    std::array<Stats, 5> ships = kShips;
    ships[2].gun = 0; // no ship3
    Hangar h(1000, 1, 2, hangar(ships));
    EXPECT_TRUE(logContains("no ship object tagged \"ship3\""));
    const GuiDraw* main = drawWithText(*h.scene, " Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->rect.height, 0.0f) << "layout sizes stay 0";
    EXPECT_EQ(main->fontSize, 0);
    // Four marks identify ship 1. By the handling sum of 2.9 + 5 for 116 and 50, its 100 and 20
    // give 2.5 + 2 = 4.5, cut to 4, while the selected ship 2 with 110 and 24 would give 2.75 +
    // 2.4 = 5.15 and show five.
    EXPECT_TRUE(h.shows(" Handling > i i i i "))
        << "still browsing ship 1: the selected-ship step was not reached";
}

// Loads the real "shipselect" scene instead of the text built above and compares it with the ship
// templates, so a value changed in one place but not the other fails here.
TEST(Hangar, TheShippedHangarShowsTheShipsTheLevelsFly) {
    auto scene = makeMenuScene();
    std::string error;
    ASSERT_TRUE(scene->loadSceneNow("shipselect", &error)) << error;
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const std::string name = "ship" + std::to_string(k);
        std::ifstream file(std::string(PROSPECTOR_SOURCE_DIR) + "/Assets/Templates/" + name + ".json");
        const nlohmann::json flown = nlohmann::json::parse(file);
        const SceneObject* shown = scene->findWithTag(name);
        ASSERT_NE(shown, nullptr);
        const Ship* ship = shown->getScript<Ship>();
        ASSERT_NE(ship, nullptr);
        // Takes the template's first script as the one with the ship's settings, so the Ship entry
        // has to stay first in that list.
        const nlohmann::json& settings = flown["scripts"][0];
        EXPECT_EQ(ship->thrustTurnPower, settings["thrustTurnPower"].get<float>());
        EXPECT_EQ(ship->thrustPower, settings["thrustPower"].get<float>());
        EXPECT_EQ(ship->gunPower, settings["gunPower"].get<int>());
        EXPECT_EQ(shown->mesh->mesh, flown["mesh"]["mesh"].get<std::string>());
    }
}

} // namespace
