// The main menu, the how-to-play pages and the menu music that lives across scene loads.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HowToPlay.h"
#include "MenuFixture.h"
#include "engine/audio/MixerAudio.h"

namespace {

// Builds small scenes from JSON, runs them for a frame or more and reads back what was drawn,
// requested or played. Buttons are found by their captions among the draws, so a frame has to run
// after a load before anything is measured or clicked. The main menu tests cover layout, language,
// navigation and the camera's push, and the how-to-play tests turn the pages for each set of
// controls. The music tests load one scene after another into the same Scene object, because they
// check what outlives a load.
const char* const kMainMenu = R"({"scene": "entrance", "objects": [{"name": "menu", "scripts": [
    {"type": "entranceButtons", "btnStyle": "style:menu_main", "backGround": "texture:menu_vignette"}]}]})";

// ASSERT_NE returns from this helper alone, so a missing button is reported without a null
// dereference and the caller goes on to its next check.
void expectRect(const GuiDraw* d, const Rect& want) {
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->rect.x, want.x, 0.01f);
    EXPECT_NEAR(d->rect.y, want.y, 0.01f);
    EXPECT_NEAR(d->rect.width, want.width, 0.01f);
    EXPECT_NEAR(d->rect.height, want.height, 0.01f);
}

TEST(MainMenu, ButtonsStandAboutTheIntegerMiddleOfTheScreen) {
    struct Case {
        int height;
        // Tops of the four buttons. At height 720 a button is 72 high and the middle one starts at
        // 360 - 36 = 324; its neighbours lie 72 + 43.52 = 115.52 away, at 208.48 and 439.52. Exit
        // ends at the bottom edge: 648 + 72 = 720. At 721 a fractional half, 360.5, would put the
        // middle button at 324.45 instead of 323.95, well outside the tolerance.
        float play, how, calibration, exitY, buttonHeight;
    } cases[] = {
        {720, 208.48f, 324.0f, 439.52f, 648.0f, 72.0f},
        // The half of 721 is 360, while the button height is 72.1.
        {721, 208.33f, 323.95f, 439.57f, 648.9f, 72.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto scene = makeMenuScene(Vec2(1280.0f, float(c.height)));
        loadTestScene(*scene, kMainMenu);
        runFrames(*scene, 1, kMenuDt);
        const auto& draws = scene->gui().draws();
        // The background and four buttons. The background has to come first, or it would be
        // painted over the buttons.
        ASSERT_EQ(draws.size(), 5u);
        EXPECT_EQ(draws[0].texture, "menu_vignette");
        expectRect(&draws[0], Rect{0, 0, 1280, float(c.height)});
        expectRect(drawWithText(*scene, "Play Game"), Rect{0, c.play, 1280, c.buttonHeight});
        expectRect(drawWithText(*scene, "How To Play?"), Rect{0, c.how, 1280, c.buttonHeight});
        expectRect(drawWithText(*scene, "Calibration"), Rect{0, c.calibration, 1280, c.buttonHeight});
        expectRect(drawWithText(*scene, "Exit"), Rect{43.52f, c.exitY, 256, c.buttonHeight});
        for (size_t i = 1; i < draws.size(); ++i)
            EXPECT_EQ(draws[i].fontSize, 64);
    }
}

TEST(MainMenu, CaptionsComeInTheDeviceLanguage) {
    struct Case {
        const char* language;
        std::vector<std::string> captions;
    } cases[] = {
        {"English", {"Play Game", "How To Play?", "Calibration", "Exit"}},
        {"Turkish", {"Oyuna Basla", "Nasil Oynanir?", "Kalibrasyon", "Cikis"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto scene = makeMenuScene();
        // Set before the load, so the menu's scripts meet the language from their first frame.
        scene->setSystemLanguage(c.language);
        loadTestScene(*scene, kMainMenu);
        runFrames(*scene, 1, kMenuDt);
        std::vector<std::string> shown;
        // Skips the background picture. The captions are compared as a list, so their drawing
        // order counts too.
        for (const GuiDraw& d : scene->gui().draws())
            if (d.kind == GuiDrawKind::Button) shown.push_back(d.text);
        EXPECT_EQ(shown, c.captions);
    }
}

TEST(MainMenu, EachButtonLeadsToItsSceneAndExitQuits) {
    struct Case {
        const char* caption;
        const char* scene; // where the menu leads; nullptr: it quits
    } cases[] = {
        {"Play Game", "shipselect"},
        {"How To Play?", "howto_mobile"},
        {"Calibration", "calibration"},
        {"Exit", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // A fresh scene for each caption, since a click may leave the menu or ask to quit.
        auto scene = makeMenuScene();
        loadTestScene(*scene, kMainMenu);
        runFrames(*scene, 1, kMenuDt);
        clickText(*scene, c.caption);
        // Exit loads nothing, so the name stays that of kMainMenu, "entrance". The next check
        // works both ways: the other three buttons must not ask to quit.
        EXPECT_EQ(scene->sceneName(), c.scene != nullptr ? c.scene : "entrance");
        EXPECT_EQ(scene->quitRequested(), c.scene == nullptr);
    }
}

TEST(MainMenu, TheCameraIsPushedOnceAndDriftsOn) {
    auto scene = makeMenuScene();
    loadTestScene(*scene, R"({"scene": "entrance", "objects": [{"name": "camera", "rotation": [0, 90, 0],
        "rigidbody": {"mass": 5, "drag": 0, "angularDrag": 0, "useGravity": false},
        "scripts": [{"type": "entranceCameraMover", "forwardSpeed": 40, "rotateSpeed": 4}]}]})");
    // A push repeated in all 30 frames would reach 30 x 0.8 = 24 instead of 0.8. The body has no
    // drag, so the speed of the single push is still there at the end. Its mass of 5 must not
    // count: as a plain force the push would give only 0.16.
    runFrames(*scene, 30, 0.02f);
    const SceneObject& camera = *scene->find("camera");
    const RigidBody body = camera.body();
    // One push in acceleration mode: 40 x 0.02 along the forward axis (+x here), 4 x 0.02 about up.
    EXPECT_NEAR(body.velocity().x, 0.8f, 1e-4f);
    // The yaw of 90 degrees turns forward from z to x, so a push along the world's z axis would
    // show here.
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-4f);
    EXPECT_NEAR(body.angularVelocity().y, 0.08f, 1e-4f);
}

// --- how to play ---------------------------------------------------------------------------------

std::string pagesScene(bool isPC) {
    return std::string(R"({"scene": "howto_mobile", "objects": [{"name": "pages", "scripts": [
        {"type": "HowToPlay", "isPC": )") +
           (isPC ? "true" : "false") + R"(, "btnStyle": "style:menu_button", "textStyle": "style:howto_text",
         "howTo1": "texture:howto_1", "howTo2": "texture:howto_2", "howToPc": "texture:howto_pc",
         "backGround": "texture:menu_vignette"}]}]})";
}

// The picture and the first caption of the page drawn in the last frame.
std::pair<std::string, std::string> pageDrawn(Scene& scene) {
    std::pair<std::string, std::string> page;
    for (const GuiDraw& d : scene.gui().draws()) {
        // The prefix keeps out the background, which is a texture as well. The caption is known by
        // its leading "1  ", three characters that substr(3) takes off; a part that was not drawn
        // stays empty.
        if (d.kind == GuiDrawKind::Texture && d.texture.rfind("howto_", 0) == 0) page.first = d.texture;
        if (d.kind == GuiDrawKind::Label && d.text.rfind("1  ", 0) == 0) page.second = d.text.substr(3);
    }
    return page;
}

// The pages follow the controls in use; "Next" turns them round, and each visit starts at the first.
TEST(HowToPlayPages, ThePagesAreThoseOfTheControlsInUse) {
    const char* const keys = "Left and Right turn the ship, Up thrusts, Down brakes, Space fires.";
    const char* const tilt = "Tilt the device to steer; calibrate it from the main menu.";
    const char* const pad = "The left stick or the d-pad turns the ship, B thrusts, A fires.";
    const char* const hud = "Targets left, gold, lives and clock: a level lasts one minute.";
    // Each row lists the pages in the order "Next" shows them. The gamepad adds a page after the
    // keyboard's with the same picture, so only the caption tells the two apart.
    const struct {
        const char* row;
        Platform platform;
        int gamepads;
        std::vector<std::pair<std::string, std::string>> pages;
    } rows[] = {
        {"desktop", Platform::LinuxDesktop, 0, {{"howto_pc", keys}, {"howto_2", hud}}},
        {"desktop with a gamepad",
         Platform::LinuxDesktop,
         1,
         {{"howto_pc", keys}, {"howto_pc", pad}, {"howto_2", hud}}},
        {"phone", Platform::Android, 0, {{"howto_1", tilt}, {"howto_2", hud}}},
        {"browser", Platform::Web, 0, {{"howto_1", tilt}, {"howto_pc", keys}, {"howto_2", hud}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto scene = makeMenuScene();
        scene->setPlatform(r.platform);
        scene->input().setGamepadCount(r.gamepads);
        // The second visit loads into the same Scene object, so a page number kept from the first
        // would show.
        for (int visit = 1; visit <= 2; ++visit) {
            // The flag is true in each row, yet the phone expects the tilt page and no keyboard
            // page: the platform and the gamepad count decide.
            loadTestScene(*scene, pagesScene(true));
            runFrames(*scene, 1, kMenuDt);
            std::vector<std::pair<std::string, std::string>> seen = {pageDrawn(*scene)};
            // One click for each page, which gives one more page seen than there are pages. The
            // browser's three clicks show howto_1, howto_pc, howto_2 and howto_1 again.
            for (size_t i = 0; i < r.pages.size(); ++i) {
                // The leading blanks belong to the caption: two before "Next", one before "Main".
                clickText(*scene, "  Next");
                runFrames(*scene, 1, kMenuDt);
                seen.push_back(pageDrawn(*scene));
            }
            auto expected = r.pages;
            // The last click has to come round to the first page.
            expected.push_back(r.pages.front());
            EXPECT_EQ(seen, expected);
            clickText(*scene, " Main");
            EXPECT_EQ(scene->sceneName(), "entrance");
        }
    }
}

// Its words are the player's language, drawn by the game over pictures without words.
TEST(HowToPlayPages, TheCaptionsSpeakThePlayersLanguage) {
    auto scene = makeMenuScene();
    scene->setSystemLanguage("Japanese");
    loadTestScene(*scene, pagesScene(true));
    runFrames(*scene, 1, kMenuDt);
    std::vector<std::string> texts;
    for (const GuiDraw& d : scene->gui().draws())
        if (d.kind != GuiDrawKind::Texture) texts.push_back(d.text);
    // In drawing order: the title, the three numbered captions, then the two buttons with their
    // leading blanks kept.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "遊び方", "1  左右キーで旋回、上キーで加速、下キーで減速、スペースで射撃。",
                         "2  小惑星とドローンを撃ち、散らばった金の中を飛び抜けましょう。",
                         "3  残りの標的、金、残機、時計：1ステージは1分間です。", " メニュー", "  次へ"}));
}

// --- the music kept across loads ---------------------------------------------------------------

const char* const kMenuWithMusic = R"({"scene": "entrance", "objects": [{"name": "_backgroundmusic",
    "audio": [{"clip": "menu_theme", "loop": true, "playOnStart": true}],
    "scripts": [{"type": "MyKestroSingleton"}]}]})";
// No audio of its own: the script's work here is to remove the menu's carrier.
const char* const kLevelWithoutMusic = R"({"scene": "level1", "objects": [
    {"name": "menuMusicOff", "scripts": [{"type": "BackgroundMusicForGame"}]}]})";
const char* const kLevelWithMusic = R"({"scene": "level1", "objects": [
    {"name": "levelMusic", "audio": [{"clip": "level_theme", "loop": true, "playOnStart": true}],
     "scripts": [{"type": "BackgroundMusicForGame"}]}]})";

TEST(MenuMusic, TheFirstCarrierIsKeptLaterCopiesGoAndALevelRemovesIt) {
    auto scene = makeMenuScene();
    loadTestScene(*scene, kMenuWithMusic);
    runFrames(*scene, 1, kMenuDt);
    // The id tells the first carrier from a later copy, which has the same name.
    const ObjectId kept = scene->find("_backgroundmusic")->id();
    ASSERT_EQ(scene->audio().records().size(), 1u);

    // Each load brings another object of that name, so a count of 1 with the old id means that the
    // newcomer went and not the first.
    for (int visit = 0; visit < 2; ++visit) {
        loadTestScene(*scene, kMenuWithMusic);
        runFrames(*scene, 1, kMenuDt);
        EXPECT_EQ(countNamed(*scene, "_backgroundmusic"), 1);
        EXPECT_EQ(scene->find("_backgroundmusic")->id(), kept);
        EXPECT_EQ(scene->audio().records().size(), 1u) << "a copy removed at its creation never plays";
    }

    loadTestScene(*scene, kLevelWithoutMusic);
    runFrames(*scene, 1, kMenuDt);
    EXPECT_EQ(countNamed(*scene, "_backgroundmusic"), 0);

    // With the kept carrier gone, the next copy is kept and plays.
    loadTestScene(*scene, kMenuWithMusic);
    runFrames(*scene, 1, kMenuDt);
    const ObjectId second = scene->find("_backgroundmusic")->id();
    // A new id shows that this is a new object and not the removed one come back.
    EXPECT_FALSE(second == kept);
    // Records add up across loads: one for each of the two carriers that were kept.
    EXPECT_EQ(scene->audio().records().size(), 2u);
    // This scene has no music object at all, so the carrier found afterwards must have outlived
    // the load.
    loadTestScene(*scene, R"({"scene": "sections", "objects": []})");
    runFrames(*scene, 1, kMenuDt);
    ASSERT_NE(scene->find("_backgroundmusic"), nullptr);
    EXPECT_EQ(scene->find("_backgroundmusic")->id(), second);
}

TEST(MenuMusic, TheMenuLoopSoundsAcrossMenusAndALevelPlaysOnlyItsOwnTheme) {
    // Has to come before MixerAudio::open, as SDL reads the variable when it opens the audio; the
    // dummy driver needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::setEcho(false);
    Log::clear();
    Scene scene(menuDataDir(), PrefStore::inMemory(), MixerAudio::open());
    // The checks below ask SDL_mixer itself, so they mean something only if the scene really plays
    // through it.
    ASSERT_NE(dynamic_cast<MixerAudio*>(&scene.audio()), nullptr);
    loadTestScene(scene, kMenuWithMusic);
    runFrames(scene, 1, kMenuDt);
    // With -1, Mix_Playing counts all the channels now playing, so 1 means a single sound in the
    // whole mixer.
    EXPECT_EQ(Mix_Playing(-1), 1) << "the Ogg Vorbis clip decodes and plays";
    EXPECT_GT(scene.assets().sound("menu_theme").length, 10.0f);
    loadTestScene(scene, R"({"scene": "shipselect", "objects": []})");
    runFrames(scene, 1, kMenuDt);
    EXPECT_EQ(Mix_Playing(-1), 1) << "still sounding after the load";
    loadTestScene(scene, kLevelWithoutMusic);
    runFrames(scene, 1, kMenuDt);
    EXPECT_EQ(Mix_Playing(-1), 0);

    // A level's own theme takes over from the menu music and ends with the level.
    loadTestScene(scene, kMenuWithMusic);
    runFrames(scene, 1, kMenuDt);
    // The menu's carrier is still alive when this level loads; were it not removed, the count
    // below would be 2.
    loadTestScene(scene, kLevelWithMusic);
    runFrames(scene, 1, kMenuDt);
    EXPECT_EQ(Mix_Playing(-1), 1) << "the level theme alone";
    EXPECT_GT(scene.assets().sound("level_theme").length, 10.0f);
    // The other way round: a level theme that outlived its scene, as the menu's does, would make 2
    // here.
    loadTestScene(scene, kMenuWithMusic);
    runFrames(scene, 1, kMenuDt);
    EXPECT_EQ(Mix_Playing(-1), 1) << "the menu music alone";
    // Later tests in the same process are not to inherit the dummy driver.
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
