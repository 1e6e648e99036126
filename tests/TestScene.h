#pragma once
// A scene for tests: in-memory prefs, recorded audio, data from the source tree, quiet log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

inline std::unique_ptr<Scene> makeTestScene(const std::string& dataDir = PROSPECTOR_SOURCE_DIR) {
    Log::setEcho(false);
    Log::clear();
    return std::make_unique<Scene>(dataDir, PrefStore::inMemory());
}

// Loads scene JSON text; fails the test with the reader's message on error.
inline void loadTestScene(Scene& scene, const std::string& json) {
    std::string error;
    ASSERT_TRUE(scene.loadSceneText(json, "test.json", &error)) << error;
}

inline void runFrames(Scene& scene, int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        scene.input().beginFrame();
        scene.runFrame(dt);
    }
}

inline bool logContains(const std::string& text) {
    for (const LogLine& l : Log::lines())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// How many lines of this level the log holds.
inline int countLogLines(LogLevel level) {
    int n = 0;
    for (const LogLine& l : Log::lines())
        n += l.level == level ? 1 : 0;
    return n;
}

// How many of the scene's objects have this name.
inline int countNamed(const Scene& scene, std::string_view name) {
    int n = 0;
    for (const SceneObject* o : scene.objects())
        n += o->name() == name ? 1 : 0;
    return n;
}
