// The level select: four level pictures, locks with prices, buying levels, "Back".
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"

namespace {

const char* const kLevelSelect = R"({"scene": "sections", "objects": [{"name": "levels", "scripts": [
    {"type": "sectionsScript", "button1": "style:level_1", "button2": "style:level_2", "button3": "style:level_3",
     "button4": "style:level_4", "kilitStyle": "style:level_lock", "btnBackStyle": "style:menu_button",
     "totalGoldStyle": "style:menu_gold", "kestroAdStyle": "style:menu_ad",
     "backGround": "texture:sections_overlay", "unlockBack": "texture:unlock_back"}]}]})";

// Shared set-up of the tests below: a loaded level select with the bank and the highest open level
// already stored, so each test starts with a screen that has been drawn once. Its lookups read the
// draws of the latest GUI pass, so after an action that changes the screen a frame has to run
// before they show the new state.
struct LevelSelect {
    std::unique_ptr<Scene> scene = makeMenuScene();

    LevelSelect(int gold, int levelNumber) {
        scene->prefs().setInt("totalGolds", gold);
        scene->prefs().setInt("levelNumber", levelNumber);
        // The two prefs are written before the load so that the scripts find them from their first
        // call on; the single frame after it fills the draw list.
        loadTestScene(*scene, kLevelSelect);
        runFrames(*scene, 1, kMenuDt);
    }
    // Returns a pointer into the scene's draw list, not a copy, and nullptr when the picture is
    // not drawn, as under an open dialog.
    const GuiDraw* level(int k) const {
        for (const GuiDraw& d : scene->gui().draws())
            if (d.style == "level_" + std::to_string(k)) return &d;
        return nullptr;
    }
    // Prices come in draw order, and the tests compare the whole list, so both the order and the
    // number of locks count.
    std::vector<std::string> locks() const {
        std::vector<std::string> prices;
        for (const GuiDraw& d : scene->gui().draws())
            if (d.style == "level_lock") prices.push_back(d.text);
        return prices;
    }
    void press(int k) {
        const GuiDraw* d = level(k);
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_NE(d, nullptr) << "level " << k << " is not drawn";
        clickAt(*scene, centreOf(d->rect));
    }
    // A press on a locked level opens the dialog, which is drawn from the next pass on.
    void openDialog(int k) {
        press(k);
        runFrames(*scene, 1, kMenuDt);
    }
    int pref(const char* key) const { return scene->prefs().getInt(key); }
};

TEST(LevelSelect, FourPicturesCentredOnTheIntegerMiddleWithTheFirstRunLocks) {
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(1281, 720)}) {
        SCOPED_TRACE(screen.x);
        LevelSelect s(1000, 1);
        s.scene->setScreenSize(screen);
        // The constructor has already loaded the scene at the default size, so it is loaded again
        // for the layout to start from the new one.
        loadTestScene(*s.scene, kLevelSelect);
        runFrames(*s.scene, 1, kMenuDt);
        // s = 0.02 W, bw = 0.18 W, four buttons s apart about W / 2 (640 for both widths).
        const float gap = 0.02f * float(int(screen.x));
        const float width = 0.18f * float(int(screen.x));
        // For width 1280 the gap is 25.6 and the width 230.4, so the row runs from 140.8 to
        // 1139.2, both 499.2 from 640. At 1281 a middle of 640.5 would miss the tolerance.
        const float first = 640.0f - 1.5f * gap - 2.0f * width;
        for (int k = 1; k <= 4; ++k) {
            const GuiDraw* d = s.level(k);
            ASSERT_NE(d, nullptr);
            EXPECT_NEAR(d->rect.x, first + float(k - 1) * (width + gap), 1e-3f);
            EXPECT_NEAR(d->rect.y, 144.0f, 1e-3f);
            EXPECT_NEAR(d->rect.width, width, 1e-3f);
            EXPECT_NEAR(d->rect.height, 446.4f, 1e-3f);
        }
        EXPECT_EQ(s.locks(), (std::vector<std::string>{"2500", "5000", "7500"}));
        EXPECT_NE(drawWithText(*s.scene, "1000"), nullptr);
    }
}

TEST(LevelSelect, PressingALockedLevelWithoutTheGoldSaysSoAndOkChangesNothing) {
    LevelSelect s(1000, 1);
    s.openDialog(2);
    for (const char* text : {"More Golds Needed!", "Level 2", "Price: 2500", "Your gold: 1000"})
        EXPECT_NE(drawWithText(*s.scene, text), nullptr) << text;
    clickText(*s.scene, "OK");
    EXPECT_NE(drawWithText(*s.scene, "Cancel"), nullptr) << "an inactive OK leaves the dialog open";
    clickText(*s.scene, "Cancel");
    // The row is hidden while the dialog is open, so the locks can be counted only after another
    // pass.
    runFrames(*s.scene, 1, kMenuDt);
    EXPECT_EQ(s.pref("totalGolds"), 1000);
    EXPECT_EQ(s.pref("levelNumber"), 1);
    EXPECT_EQ(s.locks().size(), 3u);
}

TEST(LevelSelect, BuyingALevelOpensEveryLevelUpToIt) {
    struct Case {
        int gold, level, goldLeft;
        std::vector<std::string> locksLeft;
    } cases[] = {
        {2500, 2, 0, {"5000", "7500"}},
        {7500, 4, 0, {}},
        {6000, 3, 1000, {"7500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelSelect s(c.gold, 1);
        s.openDialog(c.level);
        EXPECT_NE(drawWithText(*s.scene, "Level " + std::to_string(c.level)), nullptr);
        EXPECT_EQ(drawWithText(*s.scene, "More Golds Needed!"), nullptr);
        clickText(*s.scene, "OK");
        EXPECT_EQ(s.pref("totalGolds"), c.goldLeft);
        EXPECT_EQ(s.pref("levelNumber"), c.level);
        // The prefs change with the click itself, while the locks need a new pass.
        runFrames(*s.scene, 1, kMenuDt);
        EXPECT_EQ(s.locks(), c.locksLeft);
        s.press(c.level);
        EXPECT_EQ(s.scene->sceneName(), "level" + std::to_string(c.level));
    }
}

TEST(LevelSelect, LevelOneIsOpenAtAnyLevelNumber) {
    // No gold in the bank shows that level 1 is free; 0 lies below the first level and 4 has
    // everything open.
    for (const int levelNumber : {0, 1, 4}) {
        SCOPED_TRACE(levelNumber);
        LevelSelect s(0, levelNumber);
        s.press(1);
        EXPECT_EQ(s.scene->sceneName(), "level1");
    }
}

// Under the dialog the row is hidden and "Back" inactive; a tap beside the dialog closes it.
TEST(LevelSelect, TheDialogHidesTheRowAndBackWaitsTillItCloses) {
    LevelSelect s(3000, 1);
    // Taken now because level(1) finds nothing once the dialog is up. The "Back" draw is copied
    // for the same reason: later passes replace it.
    const Vec2 whereLevelOneWas = centreOf(s.level(1)->rect);
    const GuiDraw before = *drawWithText(*s.scene, " Back");
    s.openDialog(3);
    EXPECT_EQ(s.level(1), nullptr);
    EXPECT_TRUE(drawWithText(*s.scene, " Back")->inactive);
    // One tap checks two things: the inactive button does not leave the scene, and the same tap
    // closes the dialog.
    clickText(*s.scene, " Back");
    EXPECT_EQ(s.scene->sceneName(), "sections");
    runFrames(*s.scene, 1, kMenuDt);
    EXPECT_EQ(drawWithText(*s.scene, "OK"), nullptr) << "the tap on Back lay beside the dialog";
    s.openDialog(3);
    clickAt(*s.scene, whereLevelOneWas);
    runFrames(*s.scene, 1, kMenuDt);
    EXPECT_EQ(drawWithText(*s.scene, "OK"), nullptr);
    EXPECT_EQ(s.pref("totalGolds"), 3000);
    const GuiDraw* back = drawWithText(*s.scene, " Back");
    EXPECT_EQ(back->alignment, before.alignment);
    EXPECT_FALSE(back->inactive);
    clickText(*s.scene, " Back");
    EXPECT_EQ(s.scene->sceneName(), "shipselect");
}

// Every way out of a dialog whose price the bank covers buys nothing: Cancel, Escape, gamepad B and a
// tap beside it.
TEST(LevelSelect, EveryWayOutOfTheDialogBuysNothing) {
    const struct {
        const char* way;
        const char* key; // tapped, or
        Vec2 click;      // clicked
    } ways[] = {
        {"Cancel", nullptr, Vec2(0)},
        {"Escape", "Escape", Vec2(0)},
        {"gamepad B", "Gamepad B", Vec2(0)},
        {"a tap beside", nullptr, Vec2(100, 100)},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // 5000 covers the 2500 for level 2, so OK is active and an unwanted purchase would show in
        // both prefs.
        LevelSelect s(5000, 1);
        s.openDialog(2);
        if (w.key != nullptr) {
            s.scene->input().beginFrame();
            // Set between beginFrame and runFrame so that this very frame sees the key go down.
            // Nothing here releases it, so the second dialog must open and sell with the key still
            // held.
            s.scene->input().setKey(w.key, true);
            s.scene->runFrame(kMenuDt);
        } else if (w.click.x > 0) {
            clickAt(*s.scene, w.click);
        } else {
            clickText(*s.scene, "Cancel");
        }
        runFrames(*s.scene, 2, kMenuDt);
        EXPECT_EQ(drawWithText(*s.scene, "OK"), nullptr);
        EXPECT_EQ(s.scene->sceneName(), "sections") << "only the dialog closes";
        EXPECT_EQ(s.pref("totalGolds"), 5000);
        EXPECT_EQ(s.pref("levelNumber"), 1);
        // The next dialog is bought by OK as usual.
        s.openDialog(2);
        clickText(*s.scene, "OK");
        EXPECT_EQ(s.pref("levelNumber"), 2);
    }
}

} // namespace
