// Every menu screen by keys (and the gamepad's own key names): where the focus starts, where moves take
// it, what a press does and where going back leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"

namespace menu_keys_test {

// One frame in which `key` goes down (and is let go in the next).
void tap(Scene& scene, const std::string& key) {
    scene.input().beginFrame();
    scene.input().setKey(key, true);
    scene.runFrame(kMenuDt);
    scene.input().beginFrame();
    scene.input().setKey(key, false);
    scene.runFrame(kMenuDt);
}

// The text of the button drawn with the focus in the last frame, blanks around it aside ("" for none).
std::string focusedText(const Scene& scene) {
    for (const GuiDraw& d : const_cast<Scene&>(scene).gui().draws()) {
        if (!d.focused) continue;
        const size_t first = d.text.find_first_not_of(' ');
        return first == std::string::npos ? std::string("(picture)") : d.text.substr(first);
    }
    return "";
}

std::unique_ptr<Scene> menuAt(const char* sceneName, int gold = 1000) {
    auto scene = makeMenuScene();
    PrefStore& prefs = scene->prefs();
    prefs.setInt("selectedShip", 1);
    prefs.setInt("totalGolds", gold);
    prefs.setInt("shipNumber", 1);
    prefs.setInt("levelNumber", 2);
    prefs.setInt("XorY", 1);
    std::string error;
    EXPECT_TRUE(scene->loadSceneNow(sceneName, &error)) << error;
    runFrames(*scene, 2, kMenuDt);
    return scene;
}

TEST(MenuKeys, EachScreenStartsOnItsForwardActionAndKeysMoveAndPress) {
    struct Case {
        const char* scene;
        const char* firstFocus;
        std::vector<std::string> keys; // tapped in order
        const char* focusAfter;        // "" when the keys left the scene
        const char* sceneAfter;
    } cases[] = {
        {"entrance", "Play Game", {"Down"}, "How To Play?", "entrance"},
        {"entrance", "Play Game", {"Down", "Down", "Down"}, "Exit", "entrance"},
        {"entrance", "Play Game", {"Gamepad Stick Down", "Up"}, "Play Game", "entrance"},
        {"entrance", "Play Game", {"Return"}, "", "shipselect"},
        {"entrance", "Play Game", {"Down", "Space"}, "", "howto_mobile"},
        {"entrance", "Play Game", {"Tab", "Tab", "Return"}, "", "calibration"},
        {"shipselect", "Play", {"Left"}, "Main", "shipselect"},
        {"shipselect", "Play", {"Return"}, "", "sections"},
        {"shipselect", "Play", {"Escape"}, "", "entrance"},
        {"shipselect", "Play", {"Gamepad B"}, "", "entrance"},
        {"sections", "(picture)", {"Return"}, "", "level2"}, // the highest open level
        {"sections", "(picture)", {"Left", "Return"}, "", "level1"},
        {"sections", "(picture)", {"Escape"}, "", "shipselect"},
        {"howto_mobile", "Next", {"Escape"}, "", "entrance"},
        {"calibration", "Main", {"Gamepad B"}, "", "entrance"},
    };
    for (const Case& c : cases) {
        std::string keys;
        for (const std::string& k : c.keys)
            keys += k + " ";
        SCOPED_TRACE(std::string(c.scene) + ": " + keys);
        auto scene = menuAt(c.scene);
        EXPECT_EQ(focusedText(*scene), c.firstFocus);
        for (const std::string& k : c.keys)
            tap(*scene, k);
        EXPECT_EQ(scene->sceneName(), c.sceneAfter);
        if (*c.focusAfter != '\0') {
            EXPECT_EQ(focusedText(*scene), c.focusAfter);
        }
    }
}

// Return, Return, Return from the main menu starts the highest open level with the selected ship.
TEST(MenuKeys, ThreePressesFromTheMainMenuStartALevel) {
    auto scene = menuAt("entrance");
    for (const char* expected : {"shipselect", "sections", "level2"}) {
        tap(*scene, "Return");
        EXPECT_EQ(scene->sceneName(), expected);
    }
}

} // namespace menu_keys_test
