// The results screen: reveal, tally, bank, the font-size cycle and the two buttons.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/GameOver.h"
#include "GuiExpect.h"
#include "TestScene.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Scene.h"

namespace {

// Stands in for the level HUD: attaches the screen at scene start, hands it the level's settings, and
// from its first pass starts the tally and shows the screen with the counts it holds.
class ResultsDriver : public Script {
    SCRIPT_CLASS(ResultsDriver)

public:
    GuiStyle* style = nullptr;
    int goldNumber = 0;
    int enemyKilled = 0;
    int timeLeft = 0;
    GameOver* screen = nullptr;

    static void describe(FieldTable<ResultsDriver>& t) {
        t.field("style", &ResultsDriver::style)
            .field("goldNumber", &ResultsDriver::goldNumber)
            .field("enemyKilled", &ResultsDriver::enemyKilled)
            .field("timeLeft", &ResultsDriver::timeLeft);
    }

    void sceneStart() override {
        screen = &scene().addScript<GameOver>(object());
        const float imageSize = 0.075f * static_cast<float>(static_cast<int>(scene().screenSize().x));
        AssetLibrary& assets = scene().assets();
        screen->Setter(imageSize, &assets.texture("end_back1"), &assets.texture("end_back2"), nullptr,
                       nullptr, style, 5, 10, 2, 100, nullptr, nullptr);
    }
    void guiPass() override {
        if (!screen->isTimeSetted) {
            screen->isTimeSetted = true;
            screen->SetStart();
        }
        screen->EndShow(goldNumber, enemyKilled, timeLeft);
    }
};
REGISTER_SCRIPT(ResultsDriver);

struct Counts {
    int gold, kills, time;
};

// Multipliers 5, 10, 2 and 100 on a 1920 x 1080 screen: I = 144, S = 72.
class ResultsTest : public ::testing::Test {
protected:
    void load(const Counts& counts, int bank = 1000, int fontSize = 13, bool withStyle = true) {
        scene = makeTestScene();
        scene->setScreenSize({1920, 1080});
        scene->prefs().setInt("totalGolds", bank);
        loadTestScene(*scene, R"({"scene": "level1", "objects": [{"name": "results", "scripts": [
            {"type": "ResultsDriver", "goldNumber": )" +
                                  std::to_string(counts.gold) + R"(, "enemyKilled": )" +
                                  std::to_string(counts.kills) + R"(, "timeLeft": )" +
                                  std::to_string(counts.time) +
                                  (withStyle ? R"(, "style": "style:hud_gameover")" : "") + "}]}]}");
        driver = scene->find("results")->getScript<ResultsDriver>();
        if (withStyle) driver->style->fontSize = fontSize;
    }
    void frame(float dt = 0.25f, std::optional<Vec2> click = std::nullopt) {
        scene->input().beginFrame();
        if (click) scene->input().addClick(*click);
        scene->runFrame(dt);
    }
    const GuiDraw* labelAt(float y, float x) const {
        for (const GuiDraw& d : scene->gui().draws())
            if (d.kind == GuiDrawKind::Label && d.rect.y == y && d.rect.x == x) return &d;
        return nullptr;
    }
    // The value label of row k ("" when the row is not drawn), and its caption.
    std::string value(float k) const {
        const GuiDraw* d = labelAt(144 + k * 72, 0.57f * 1920);
        return d == nullptr ? "" : d->text;
    }
    std::string caption(float k) const {
        const GuiDraw* d = labelAt(144 + k * 72, 384);
        return d == nullptr ? "" : d->text;
    }
    std::string title() const {
        const GuiDraw* d = labelAt(0, 0);
        return d == nullptr ? "" : d->text;
    }
    int bank() const { return scene->prefs().getInt("totalGolds"); }

    std::unique_ptr<Scene> scene;
    ResultsDriver* driver = nullptr;
};

// The worked example, pass by pass at 0.25 s a frame: a row appears once its timer has run out, and
// the bank takes the winnings once, however many passes follow.
TEST_F(ResultsTest, WorkedExampleRevealsRowByRowAndBanksOnce) {
    load({12, 8, 20});
    struct Step {
        int frames;
        std::vector<std::string> values; // rows 1, 2, 3, 4, 5.5, 7, 8
        int bank;
    };
    const std::vector<Step> steps = {
        {1, {"", "", "", "", "", "", ""}, 1000},
        {1, {"12 X 5 = 60", "", "", "", "", "", ""}, 1000},
        {2, {"12 X 5 = 60", "8 X 10 = 80", "", "", "", "", ""}, 1000},
        {2, {"12 X 5 = 60", "8 X 10 = 80", "20 X 2 = 40", "", "", "", ""}, 1000},
        {1, {"12 X 5 = 60", "8 X 10 = 80", "20 X 2 = 40", "", "", "", ""}, 1000},
        {1, {"12 X 5 = 60", "8 X 10 = 80", "20 X 2 = 40", "100", "280", "1000 + 280", "=1280"}, 1280},
        {30, {"12 X 5 = 60", "8 X 10 = 80", "20 X 2 = 40", "100", "280", "1000 + 280", "=1280"}, 1280},
    };
    int frames = 0;
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i)
            frame();
        frames += s.frames;
        SCOPED_TRACE("after frame " + std::to_string(frames));
        const float rows[] = {1, 2, 3, 4, 5.5f, 7, 8};
        for (size_t r = 0; r < 7; ++r)
            EXPECT_EQ(value(rows[r]), s.values[r]) << "row " << rows[r];
        EXPECT_EQ(bank(), s.bank);
        EXPECT_EQ(title(), "Level Completed");
        EXPECT_EQ(driver->style->fontSize, 14) << "13, made even";
    }
    // The result row has no caption; the level's first run beats no best before it and says so there.
    const std::vector<std::string> captions = {"Gold",      "Enemy", "Time",     "Bonus",
                                               "Sub Total", "Total", "New best!"};
    const float rows[] = {1, 2, 3, 4, 5.5f, 7, 8};
    for (size_t r = 0; r < 7; ++r)
        EXPECT_EQ(caption(rows[r]), captions[r]) << "row " << rows[r];
}

// The level goes on behind the screen. Counts that change before the total shows enter it (a beam in
// flight may still clear the field); from the pass that shows it, later kills and gold change nothing.
TEST_F(ResultsTest, TheResultsHoldStillOnceTheTotalShows) {
    load({12, 8, 0});
    for (int i = 0; i < 7; ++i)
        frame();
    driver->goldNumber = 13;
    driver->enemyKilled = 9;
    frame();
    EXPECT_EQ(value(8), "=1155") << "1000 + 13 x 5 + 9 x 10, the counts of the pass that shows the total";
    driver->goldNumber = 40;
    driver->enemyKilled = 30;
    driver->timeLeft = 5;
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(value(1), "13 X 5 = 65");
    EXPECT_EQ(value(2), "9 X 10 = 90");
    EXPECT_EQ(value(8), "=1155");
    EXPECT_EQ(title(), "Game Over");
    EXPECT_EQ(bank(), 1155);
}

// Every draw of a pass: where it lies, how deep and at which size; the style is back at 14 after it.
TEST_F(ResultsTest, PassDrawsBackdropsTitleRowsAndButtonsWithTheFontSizeCycle) {
    load({12, 8, 20});
    frame();
    const std::vector<GuiDraw>& first = scene->gui().draws();
    ASSERT_EQ(first.size(), 5u) << "before any timer has run out: backdrops, title and buttons";
    for (int i = 0; i < 9; ++i)
        frame();
    const GuiDrawKind T = GuiDrawKind::Texture, L = GuiDrawKind::Label, B = GuiDrawKind::Button;
    const float vx = 0.57f * 1920;
    const std::vector<ExpectedDraw> expected = {
        {T, {0, 0, 1920, 1080}, "end_back1", 0, 3},
        {T, {0, 0, 1920, 1080}, "end_back2", 0, 2},
        {L, {0, 0, 1920, 144}, "Level Completed", 28, 0},
        {L, {384, 216, 640, 72}, "Gold", 14, 0},
        {L, {vx, 216, 640, 72}, "12 X 5 = 60", 14, 0},
        {L, {384, 288, 640, 72}, "Enemy", 14, 0},
        {L, {vx, 288, 640, 72}, "8 X 10 = 80", 14, 0},
        {L, {384, 360, 640, 72}, "Time", 14, 0},
        {L, {vx, 360, 640, 72}, "20 X 2 = 40", 14, 0},
        {L, {384, 432, 640, 72}, "Bonus", 14, 0},
        {L, {vx, 432, 640, 72}, "100", 14, 0},
        {L, {384, 540, 640, 72}, "Sub Total", 14, 0},
        {L, {vx, 540, 640, 72}, "280", 14, 0},
        {L, {384, 648, 640, 72}, "Total", 14, 0},
        {L, {vx, 648, 640, 72}, "1000 + 280", 14, 0},
        {L, {384, 720, 640, 72}, "New best!", 14, 0},
        {L, {vx, 720, 640, 72}, "=1280", 14, 0},
        {B, {1344, 936, 576, 144}, "Replay", 21, 0},
        {B, {72, 936, 288, 144}, "Main", 21, 0},
    };
    // Drawn back to front: the backdrops (depths 3 and 2) first, then the rest in call order.
    const std::vector<GuiDraw>& draws = scene->gui().draws();
    expectDraws(draws, expected);
    for (size_t i = 3; i + 2 < draws.size(); ++i)
        EXPECT_EQ(draws[i].alignment, TextAnchor::MiddleLeft) << "row draw " << i;
    EXPECT_EQ(draws[2].alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(driver->style->fontSize, 14);
}

// An even size keeps its value through any number of passes; an odd one is made even once.
TEST_F(ResultsTest, SetterMakesAnOddFontSizeEvenAndPassesKeepIt) {
    for (const auto& [given, kept] : {std::pair{13, 14}, std::pair{24, 24}, std::pair{57, 58}}) {
        SCOPED_TRACE("font size " + std::to_string(given));
        load({1, 1, 0}, 0, given);
        for (int i = 0; i < 12; ++i)
            frame();
        EXPECT_EQ(driver->style->fontSize, kept);
    }
}

// Lost or timed out, cleared with time left, and more targets at the end than at the start.
TEST_F(ResultsTest, TitleBonusAndSubtotalFollowTheOutcome) {
    struct Case {
        const char* name;
        Counts counts;
        const char* title;
        std::string kills, time, bonus, subtotal;
        int bank;
    };
    const Case cases[] = {
        {"lost", {12, 8, 0}, "Game Over", "8 X 10 = 80", "0 X 2 = 0", "", "140", 1140},
        {"cleared", {12, 8, 20}, "Level Completed", "8 X 10 = 80", "20 X 2 = 40", "100", "280", 1280},
        {"cleared with one second",
         {0, 3, 1},
         "Level Completed",
         "3 X 10 = 30",
         "1 X 2 = 2",
         "100",
         "132",
         1132},
        {"targets grew", {2, -3, 0}, "Game Over", "-3 X 10 = -30", "0 X 2 = 0", "", "-20", 980},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.counts);
        for (int i = 0; i < 8; ++i)
            frame();
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(value(2), c.kills);
        EXPECT_EQ(value(3), c.time);
        EXPECT_EQ(value(4), c.bonus);
        EXPECT_EQ(caption(4), c.bonus.empty() ? "" : "Bonus");
        EXPECT_EQ(value(5.5f), c.subtotal);
        EXPECT_EQ(bank(), c.bank);
    }
}

// Summed frame deltas decide the reveal, so two passes a frame reveal in half the frames.
TEST_F(ResultsTest, RevealRunsOnceAPassByTheFrameDelta) {
    struct Case {
        int passes;
        int goldFrame, killsFrame, timeFrame, totalFrame;
    };
    for (const Case& c : {Case{1, 4, 8, 12, 16}, Case{2, 2, 4, 6, 8}}) {
        SCOPED_TRACE(std::to_string(c.passes) + " passes a frame");
        load({12, 8, 20});
        scene->guiPassesPerFrame = c.passes;
        int gold = 0, kills = 0, time = 0, total = 0;
        for (int f = 1; f <= 20; ++f) {
            frame(0.125f);
            const auto firstSeen = [f](int& at, const std::string& text) {
                if (at == 0 && !text.empty()) at = f;
            };
            firstSeen(gold, value(1));
            firstSeen(kills, value(2));
            firstSeen(time, value(3));
            firstSeen(total, value(8));
        }
        EXPECT_EQ(gold, c.goldFrame);
        EXPECT_EQ(kills, c.killsFrame);
        EXPECT_EQ(time, c.timeFrame);
        EXPECT_EQ(total, c.totalFrame);
    }
}

// "Replay" loads the level again, "Main" the menu; pressed before the total shows, neither banks.
TEST_F(ResultsTest, ButtonsLoadTheirScenesAndAnEarlyPressBanksNothing) {
    struct Case {
        const char* button;
        Vec2 click;
        const char* scene;
    };
    const Case cases[] = {{"Replay", {1500, 1000}, "level1"}, {"Main", {100, 1000}, "entrance"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        load({12, 8, 20});
        scene->prefs().setInt("selectedShip", 1);
        frame();
        frame(0.25f, c.click);
        EXPECT_EQ(scene->sceneLoads().back().scene, c.scene);
        EXPECT_EQ(scene->sceneLoads().size(), 2u);
        EXPECT_EQ(scene->find("results"), nullptr);
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(bank(), 1000);
    }
}

// Without a style Setter stores nothing, so the screen has no backdrops either, and each pass ends at
// the title: no rows, no buttons, nothing banked.
TEST_F(ResultsTest, WithoutStyleNothingIsDrawnOrBanked) {
    load({12, 8, 20}, 1000, 0, false);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_TRUE(scene->gui().draws().empty());
    EXPECT_EQ(bank(), 1000);
    EXPECT_TRUE(logContains("style endStyle is not set"));
}

} // namespace
