#pragma once
// The menus in tests: the game's own data in a folder where every scene a menu leads to exists (a scene
// the game does not ship yet is an empty one), clicks, and the frame's GUI draws by text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "TestScene.h"

// Made once per test process and removed when it ends.
inline const std::string& menuDataDir() {
    struct Folder {
        std::filesystem::path root;
        Folder() {
            namespace fs = std::filesystem;
            root = fs::temp_directory_path() / ("prospector-menus-" + std::to_string(getpid()));
            fs::remove_all(root);
            fs::create_directories(root);
            fs::copy(fs::path(PROSPECTOR_SOURCE_DIR) / "Assets", root / "Assets",
                     fs::copy_options::recursive);
            for (const char* name : {"calibration", "entrance", "howto_mobile", "shipselect", "sections",
                                     "level1", "level2", "level3", "level4"}) {
                const fs::path file = root / "Assets" / "Scenes" / (std::string(name) + ".json");
                if (!fs::exists(file))
                    std::ofstream(file) << R"({"scene": ")" << name << R"(", "objects": []})";
            }
        }
        ~Folder() { std::filesystem::remove_all(root); }
    };
    static const Folder folder;
    static const std::string dir = folder.root.string();
    return dir;
}

inline std::unique_ptr<Scene> makeMenuScene(Vec2 screen = Vec2(1280.0f, 720.0f)) {
    auto scene = makeTestScene(menuDataDir());
    scene->setScreenSize(screen);
    return scene;
}

constexpr float kMenuDt = 1.0f / 60.0f;

// One frame with a click at a screen point (top-left origin).
inline void clickAt(Scene& scene, Vec2 point) {
    scene.input().beginFrame();
    scene.input().addClick(point);
    scene.runFrame(kMenuDt);
}

inline Vec2 centreOf(const Rect& r) {
    return Vec2(r.x + 0.5f * r.width, r.y + 0.5f * r.height);
}

// The last frame's draw whose text is `text` (nullptr when there is none).
inline const GuiDraw* drawWithText(const Scene& scene, const std::string& text) {
    for (const GuiDraw& d : const_cast<Scene&>(scene).gui().draws())
        if (d.text == text) return &d;
    return nullptr;
}

// Clicks the middle of the last frame's draw with that text; fails the test when there is none.
inline void clickText(Scene& scene, const std::string& text) {
    const GuiDraw* const d = drawWithText(scene, text);
    ASSERT_NE(d, nullptr) << "nothing reads \"" << text << "\"";
    clickAt(scene, centreOf(d->rect));
}
