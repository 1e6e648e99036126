// A resized screen lays the menus and the results screen out as a screen of the new size from the
// start would: each frame after the resize draws what a scene started at that size draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Assets/Scripts/guiController.h"
#include "TestScene.h"
#include "engine/gui/Gui.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kResizeDt = 1.0f / 60.0f;

struct ResizeCase {
    const char* scene;
    const char* shows; // the script whose layout is checked, for the failure message
    // Brings the scene to what is checked, on a scene just loaded.
    std::function<void(Scene&)> play;
};

void playMenu(Scene& scene) {
    runFrames(scene, 3, kResizeDt);
}

// Ends the level at once and lets the results screen reveal every row.
void playToResults(Scene& scene) {
    runFrames(scene, 3, kResizeDt);
    scene.findWithTag("scripts")->getScript<guiController>()->lifeLeft = -1;
    runFrames(scene, 150, kResizeDt);
}

// The last frame's draws of `c` played on a `first` screen, resized to `then` for one more frame.
std::vector<GuiDraw> drawsAfter(const ResizeCase& c, Vec2 first, Vec2 then) {
    auto scene = makeTestScene();
    scene->setScreenSize(first);
    // A player who has been through the first run and the calibration.
    for (const char* key : {"selectedShip", "shipNumber", "levelNumber", "XorY"})
        scene->prefs().setInt(key, 1);
    std::string error;
    EXPECT_TRUE(scene->loadSceneNow(c.scene, &error)) << error;
    c.play(*scene);
    scene->setScreenSize(then);
    runFrames(*scene, 1, kResizeDt);
    EXPECT_EQ(scene->sceneName(), c.scene) << "the scene stays";
    return scene->gui().draws();
}

void expectSameDraws(const std::vector<GuiDraw>& resized, const std::vector<GuiDraw>& fresh) {
    ASSERT_EQ(resized.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i) + " \"" + fresh[i].text + "\" " + fresh[i].texture);
        const GuiDraw& r = resized[i];
        const GuiDraw& f = fresh[i];
        EXPECT_EQ(r.kind, f.kind);
        EXPECT_FLOAT_EQ(r.rect.x, f.rect.x);
        EXPECT_FLOAT_EQ(r.rect.y, f.rect.y);
        EXPECT_FLOAT_EQ(r.rect.width, f.rect.width);
        EXPECT_FLOAT_EQ(r.rect.height, f.rect.height);
        EXPECT_EQ(r.text, f.text);
        EXPECT_EQ(r.texture, f.texture);
        EXPECT_EQ(r.fontSize, f.fontSize);
        EXPECT_EQ(r.alignment, f.alignment);
    }
}

TEST(ScreenResize, MenusAndTheResultsScreenLayOutAsAtTheNewSizeFromTheStart) {
    const ResizeCase cases[] = {
        {"entrance", "entranceButtons", playMenu}, {"howto_mobile", "HowToPlay", playMenu},
        {"sections", "sectionsScript", playMenu},  {"shipselect", "guiScripts", playMenu},
        {"calibration", "caliration", playMenu},   {"level1", "GameOver", playToResults},
    };
    const Vec2 landscape(1280, 720);
    for (const ResizeCase& c : cases)
        for (const Vec2 portrait : {Vec2(768, 1024), Vec2(1080, 2400)}) {
            SCOPED_TRACE(std::string(c.shows) + " at " + std::to_string(int(portrait.x)) + "x" +
                         std::to_string(int(portrait.y)));
            const std::vector<GuiDraw> fresh = drawsAfter(c, portrait, portrait);
            ASSERT_FALSE(fresh.empty());
            expectSameDraws(drawsAfter(c, landscape, portrait), fresh);
            // and back: the landscape layout returns
            expectSameDraws(drawsAfter(c, portrait, landscape), drawsAfter(c, landscape, landscape));
        }
}

// The backdrop, scaled to the view at scene start, fills the new view after a resize, also once the
// level's chase camera has turned to the ship.
TEST(ScreenResize, TheBackdropIsFittedToTheNewView) {
    const auto backdropScale = [](const char* name, Vec2 first, Vec2 then) {
        auto scene = makeTestScene();
        scene->setScreenSize(first);
        scene->prefs().setInt("selectedShip", 1);
        scene->prefs().setInt("XorY", 1);
        std::string error;
        EXPECT_TRUE(scene->loadSceneNow(name, &error)) << error;
        runFrames(*scene, 30, kResizeDt);
        scene->setScreenSize(then);
        runFrames(*scene, 1, kResizeDt);
        return scene->find("backdrop")->localScale();
    };
    for (const char* name : {"entrance", "level1"})
        for (const Vec2 portrait : {Vec2(768, 1024), Vec2(1080, 2400)}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(int(portrait.x)));
            const Vec3 fresh = backdropScale(name, portrait, portrait);
            const Vec3 resized = backdropScale(name, Vec2(1280, 720), portrait);
            EXPECT_NEAR(resized.x, fresh.x, 1e-4f * std::abs(fresh.x));
            EXPECT_NEAR(resized.y, fresh.y, 1e-4f * std::abs(fresh.y));
            EXPECT_FLOAT_EQ(resized.z, 400.0f) << "the depth is reduced once";
        }
}

} // namespace
