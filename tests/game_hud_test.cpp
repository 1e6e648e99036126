// The level HUD: counters, lives, clock, creation countdown, shot indicator and the end of a level.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "Assets/Scripts/GameOver.h"
#include "Assets/Scripts/Ship.h"
#include "Assets/Scripts/guiController.h"
#include "GuiExpect.h"
#include "HudFixture.h"
#include "TestScene.h"

namespace {

// A level in miniature: a camera, the ship (tag "ship1", as if spawned for "selectedShip" 1), three
// targets and the script holder with the HUD.
std::string hudScene(const std::string& hudExtra = "", bool withShip = true) {
    const std::string ship = R"({"name": "ship", "tag": "ship1",
          "rigidbody": {"mass": 1, "useGravity": false},
          "collider": {"sphere": 1, "trigger": true},
          "scripts": [{"type": "Ship"}]},)";
    return R"({"scene": "level1", "objects": [
        {"name": "camera", "position": [0, 5, -10], "camera": {"main": true}},)" +
           (withShip ? ship : std::string()) + R"(
        {"name": "rock1", "tag": "asteroid", "position": [30, 0, 30]},
        {"name": "rock2", "tag": "asteroid", "position": [-30, 0, 30]},
        {"name": "rock3", "tag": "asteroid", "position": [30, 0, -30]},
        {"name": "scripts", "tag": "scripts", "scripts": [)" +
           hudScript(hudExtra) + R"(]}
    ]})";
}

class HudTest : public ::testing::Test {
protected:
    void load(const std::string& hudExtra = "", bool withShip = true) {
        scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 1);
        scene->setScreenSize({1920, 1080});
        loadTestScene(*scene, hudScene(hudExtra, withShip));
        hud = scene->findWithTag("scripts")->getScript<guiController>();
        if (withShip) ship = scene->findWithTag("ship1")->getScript<Ship>();
    }

    // A private field of the HUD as the state dump shows it.
    Json field(const char* name) const { return hud->scriptClass().findField(name)->value(*hud); }

    std::vector<GuiDraw> drawsOf(GuiDrawKind kind) const {
        std::vector<GuiDraw> out;
        for (const GuiDraw& d : scene->gui().draws())
            if (d.kind == kind) out.push_back(d);
        return out;
    }
    std::vector<GuiDraw> texturesNamed(const std::string& texture) const {
        std::vector<GuiDraw> out;
        for (const GuiDraw& d : drawsOf(GuiDrawKind::Texture))
            if (d.texture == texture) out.push_back(d);
        return out;
    }
    // The clock label: the text with a colon.
    std::string clock() const {
        for (const GuiDraw& d : drawsOf(GuiDrawKind::Label))
            if (d.text.find(':') != std::string::npos) return d.text;
        return "(no clock)";
    }
    bool countdownShown() const {
        for (const GuiDraw& d : drawsOf(GuiDrawKind::Label))
            if (d.style == "hud_countdown") return true;
        return false;
    }
    void destroyTargets(int count) {
        const auto targets = scene->findAllWithTag("asteroid");
        for (int i = 0; i < count; ++i)
            targets[static_cast<size_t>(i)]->destroy();
    }

    std::unique_ptr<Scene> scene;
    guiController* hud = nullptr;
    Ship* ship = nullptr;
};

// With W = 1920, H = 1080: S = 24, I = 144; counters at the top left, lives left of the centre at the
// bottom, the clock right of it, the creation countdown over the top half.
TEST_F(HudTest, FirstPassDrawsEveryElementAtItsRectangle) {
    load();
    runFrames(*scene, 1, 0.25f);
    // The HUD draws at depth 4, behind the results screen.
    const std::vector<ExpectedDraw> expected = {
        {GuiDrawKind::Texture, {24, 24, 144, 144}, "hud_asteroid", 0, 4},
        {GuiDrawKind::Label, {192, 24, 144, 144}, "3", 57, 4},
        {GuiDrawKind::Texture, {360, 24, 144, 144}, "hud_gold", 0, 4},
        {GuiDrawKind::Box, {528, 24, 144, 144}, "0", 57, 4},
        {GuiDrawKind::Texture, {720, 984, 72, 72}, "hud_life", 0, 4},
        {GuiDrawKind::Texture, {792, 984, 72, 72}, "hud_life", 0, 4},
        {GuiDrawKind::Texture, {864, 984, 72, 72}, "hud_life", 0, 4},
        {GuiDrawKind::Label, {1032, 936, 984, 144}, "01:00", 57, 4},
        {GuiDrawKind::Label, {0, 0, 1920, 540}, "3", 171, 4},
    };
    expectDraws(scene->gui().draws(), expected);
    EXPECT_EQ(hud->gameOverStyle->fontSize, 58) << "57, made even by the results screen";
}

TEST_F(HudTest, AResizedScreenSizesTheHudAgainFromTheNextFrame) {
    load();
    runFrames(*scene, 1, 0.25f);
    scene->setScreenSize(Vec2(960, 540));
    runFrames(*scene, 1, 0.016f);
    const std::vector<GuiDraw> icons = texturesNamed("hud_asteroid");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FLOAT_EQ(icons[0].rect.x, 12.0f);
    EXPECT_FLOAT_EQ(icons[0].rect.width, 72.0f) << "7.5 % of the new width";
    EXPECT_EQ(hud->enemygoldNumbers->fontSize, 28);
}

TEST_F(HudTest, GoldCountFollowsAddGold) {
    load();
    runFrames(*scene, 1, 0.25f);
    hud->AddGold();
    hud->AddGold();
    runFrames(*scene, 1, 0.25f);
    const std::vector<GuiDraw> boxes = drawsOf(GuiDrawKind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "2");
}

struct LivesCase {
    int lifeLeft;
    std::vector<float> iconXs;
    bool countdown;
    bool over;
};

TEST_F(HudTest, LifeIconsCountdownAndEndFollowLivesLeft) {
    const std::vector<LivesCase> cases = {
        {5, {720, 792, 864}, true, false},
        {3, {720, 792, 864}, true, false},
        {2, {792, 864}, true, false},
        {1, {864}, true, false},
        {0, {}, true, false},
        {-1, {}, false, true},
    };
    for (const LivesCase& c : cases) {
        SCOPED_TRACE("lifeLeft " + std::to_string(c.lifeLeft));
        load(R"(, "lifeLeft": )" + std::to_string(c.lifeLeft));
        runFrames(*scene, 1, 0.25f);
        std::vector<float> xs;
        for (const GuiDraw& d : texturesNamed("hud_life"))
            xs.push_back(d.rect.x);
        EXPECT_EQ(xs, c.iconXs);
        EXPECT_EQ(countdownShown(), c.countdown);
        EXPECT_EQ(field("isGameOver"), c.over);
        EXPECT_EQ(ship->isGameOver, c.over);
    }
}

TEST(HudClock, SplitsSecondsIntoClockTexts) {
    struct Case {
        int seconds;
        int minutes;
        int secs;
        const char* text;
    };
    const Case cases[] = {{75, 1, 15, "01:15"}, {600, 10, 0, "10:00"}, {599, 9, 59, "09:59"},
                          {60, 1, 0, "01:00"},  {9, 0, 9, "00:09"},    {0, 0, 0, "00:00"}};
    for (const Case& c : cases) {
        int minutes = -1;
        int secs = -1;
        std::string minutesText;
        std::string secondsText;
        guiController::splitClock(c.seconds, minutes, secs, minutesText, secondsText);
        EXPECT_EQ(minutes, c.minutes) << c.seconds;
        EXPECT_EQ(secs, c.secs) << c.seconds;
        EXPECT_EQ(minutesText + ":" + secondsText, c.text) << c.seconds;
    }
}

// Frame k ends at time 0.25 k. The ship's first creation period ends in frame 17's frame step, so the
// clock starts at 4.25 s; a later period holds it, and when it ends the clock catches up.
TEST_F(HudTest, ClockStartsAfterFirstCreationPeriodAndStandsStillInLaterOnes) {
    load();
    runFrames(*scene, 16, 0.25f);
    EXPECT_TRUE(ship->isOnCration);
    EXPECT_EQ(clock(), "01:00");
    EXPECT_EQ(field("startTime"), 0.0f);
    EXPECT_TRUE(countdownShown());

    runFrames(*scene, 1, 0.25f);
    EXPECT_FALSE(ship->isOnCration);
    EXPECT_EQ(field("startTime"), 4.25f);
    EXPECT_FALSE(countdownShown());

    runFrames(*scene, 20, 0.25f); // 5 s on the clock
    EXPECT_EQ(clock(), "00:55");

    ship->isOnCration = true; // as after a crash
    for (int frame = 0; frame < 16; ++frame) {
        runFrames(*scene, 1, 0.25f);
        ASSERT_EQ(clock(), "00:55") << "frame " << frame << " of the period";
    }
    EXPECT_TRUE(ship->isOnCration);
    runFrames(*scene, 1, 0.25f);
    EXPECT_FALSE(ship->isOnCration);
    EXPECT_EQ(clock(), "00:50"); // 9.25 s since the start, counted after all
}

TEST_F(HudTest, CreationCountdownShowsWholeSecondsLeft) {
    load();
    std::vector<std::string> shown;
    for (int frame = 0; frame < 17; ++frame) {
        runFrames(*scene, 1, 0.25f);
        for (const GuiDraw& d : drawsOf(GuiDrawKind::Label))
            if (d.style == "hud_countdown" && (shown.empty() || shown.back() != d.text))
                shown.push_back(d.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
}

// The clock reads 00:00 from 59 to 61 seconds run and ends the level in the pass after the one that
// reached -1: with the clock started at 4.25 s, in frame 262 (65.5 s).
TEST_F(HudTest, LevelEndsByTimeOnePassAfterTheClockPassedZero) {
    load();
    runFrames(*scene, 17 + 4 * 59, 0.25f);
    EXPECT_EQ(clock(), "00:01");
    runFrames(*scene, 1, 0.25f);
    EXPECT_EQ(clock(), "00:00");
    runFrames(*scene, 7, 0.25f); // frame 261: 61 s run
    EXPECT_EQ(field("restSeconds"), -1);
    EXPECT_EQ(clock(), "00:00");
    EXPECT_EQ(field("isGameOver"), false);
    runFrames(*scene, 1, 0.25f);
    EXPECT_EQ(field("isGameOver"), true);
    EXPECT_TRUE(ship->isGameOver);
    EXPECT_EQ(field("timeLeft"), 0);
    EXPECT_EQ(field("enemyKilled"), 0);
    runFrames(*scene, 10, 0.25f);
    EXPECT_EQ(clock(), "00:00");
}

struct EndCase {
    const char* name;
    int lifeLeft;       // set before the frame in which the targets go
    int targetsRemoved; // of the three
    bool over;
    int timeLeft;
    int enemyKilled;
};

// At 17.5 s run (frame 87) the clock holds 42 whole seconds. Targets destroyed then are gone at the end
// of frame 88; frame 89 sees the result.
TEST_F(HudTest, LevelEndsByLivesOrClearedFieldWithTheResultsOfEach) {
    const EndCase cases[] = {
        {"running", 0, 2, false, 0, 2},
        {"lives used up", -1, 1, true, 0, 1},
        {"field cleared", 2, 3, true, 43, 3},
        {"last asteroid rammed with the last life", -1, 3, true, 43, 3},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        runFrames(*scene, 87, 0.25f);
        ASSERT_EQ(field("restSeconds"), 42);
        hud->lifeLeft = c.lifeLeft;
        destroyTargets(c.targetsRemoved);
        runFrames(*scene, 2, 0.25f);
        EXPECT_EQ(field("isGameOver"), c.over);
        EXPECT_EQ(ship->isGameOver, c.over);
        EXPECT_EQ(field("enemiesLeft"), 3 - c.targetsRemoved);
        if (c.over) {
            EXPECT_EQ(field("timeLeft"), c.timeLeft);
            EXPECT_EQ(field("enemyKilled"), c.enemyKilled);
            runFrames(*scene, 20, 0.25f);
            EXPECT_EQ(field("restSeconds"), 42) << "the clock stops when the level ends";
            EXPECT_EQ(field("timeLeft"), c.timeLeft);
        }
    }
}

// A beam still in flight after the end that destroys the last target turns the result into a cleared
// level.
TEST_F(HudTest, TargetDestroyedAfterTheEndStillCounts) {
    load();
    runFrames(*scene, 87, 0.25f);
    hud->lifeLeft = -1;
    runFrames(*scene, 1, 0.25f);
    ASSERT_EQ(field("isGameOver"), true);
    EXPECT_EQ(field("timeLeft"), 0);
    destroyTargets(3);
    runFrames(*scene, 2, 0.25f);
    EXPECT_EQ(field("enemyKilled"), 3);
    EXPECT_EQ(field("timeLeft"), 43);
}

// Frame delta 0.0625 s, two passes a frame: the indicator's countdown runs 0.2, 0.1375, 0.075, 0.0125,
// -0.05, so it shows in four passes with four sounds; a second hit while it shows does not lengthen it.
TEST_F(HudTest, ShotIndicatorShowsInFourPassesOverTwoFrames) {
    for (const bool secondHit : {false, true}) {
        SCOPED_TRACE(secondHit ? "hit again while showing" : "one hit");
        load();
        scene->guiPassesPerFrame = 2;
        runFrames(*scene, 1, 0.0625f);
        scene->audio().clearRecords();
        hud->displayShot = true;
        std::vector<size_t> perFrame;
        for (int frame = 0; frame < 4; ++frame) {
            runFrames(*scene, 1, 0.0625f);
            perFrame.push_back(texturesNamed("hud_shot").size());
            if (frame == 0) {
                const GuiDraw first = texturesNamed("hud_shot").at(0);
                EXPECT_FLOAT_EQ(first.rect.width, 1920);
                EXPECT_FLOAT_EQ(first.rect.height, 1080);
                if (secondHit) hud->displayShot = true;
            }
        }
        EXPECT_EQ(perFrame, (std::vector<size_t>{2, 2, 0, 0}));
        const auto& sounds = scene->audio().records();
        EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                                [](const SoundRecord& r) { return r.clip == "tiny_explosion"; }),
                  4);
    }
}

TEST_F(HudTest, ShotIndicatorIsHiddenAndResetByTheFifthPass) {
    load();
    scene->guiPassesPerFrame = 2;
    hud->displayShot = true;
    runFrames(*scene, 2, 0.0625f);
    EXPECT_TRUE(hud->displayShot);
    runFrames(*scene, 1, 0.0625f);
    EXPECT_FALSE(hud->displayShot);
    EXPECT_FLOAT_EQ(field("shoutDisplaTime").get<float>(), 0.2f);
}

// The HUD starts the tally in the first pass of the ended level, with the bank as it stands then, and
// hands the screen its counts in every pass; the screen's backdrops lie over the whole HUD.
TEST_F(HudTest, EndedLevelShowsTheResultsOverTheHudAndBanksOnce) {
    load(R"(, "goldMultiplier": 5, "enemyMultiplier": 10)");
    scene->prefs().setInt("totalGolds", 1000);
    runFrames(*scene, 87, 0.25f);
    hud->AddGold();
    hud->AddGold();
    destroyTargets(1);
    hud->lifeLeft = -1;
    runFrames(*scene, 2, 0.25f);
    const GameOver& results = *scene->findWithTag("scripts")->getScript<GameOver>();
    EXPECT_TRUE(results.isTimeSetted);
    scene->prefs().setInt("totalGolds", 5000);
    runFrames(*scene, 8, 0.25f);
    EXPECT_EQ(scene->prefs().getInt("totalGolds"), 1020) << "1000 + 2 x 5 + 1 x 10, the bank read once";

    const std::vector<GuiDraw>& draws = scene->gui().draws();
    const auto backdrop =
        std::find_if(draws.begin(), draws.end(), [](const GuiDraw& d) { return d.texture == "end_back1"; });
    ASSERT_NE(backdrop, draws.end());
    for (auto d = draws.begin(); d != backdrop; ++d)
        EXPECT_EQ(d->depth, 4) << "only the HUD lies under the backdrops: " << d->text << d->texture;
    EXPECT_EQ(std::count_if(backdrop, draws.end(), [](const GuiDraw& d) { return d.depth == 4; }), 0);
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(), [](const GuiDraw& d) { return d.text == "=1020"; }),
              1);
}

// Without the ship the HUD still draws its counters and lives, but every pass ends at the clock, and
// the end of the level sets only the HUD's own flag.
TEST_F(HudTest, WithoutShipPassesEndAtTheClock) {
    load(R"(, "lifeLeft": -1)", false);
    runFrames(*scene, 3, 0.25f);
    EXPECT_EQ(field("isGameOver"), true);
    EXPECT_EQ(texturesNamed("hud_asteroid").size(), 1u);
    EXPECT_EQ(drawsOf(GuiDrawKind::Box).size(), 1u);
    EXPECT_EQ(clock(), "(no clock)");
    EXPECT_TRUE(logContains("guiController.guiPass"));
}

} // namespace
