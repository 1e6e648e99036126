// Replaying a level within one run: each visit starts from the scene file alone, so with the same random
// seed and the same keys every visit plays out exactly like the first. Anything the old visit left
// behind (an object, a routine, a playing sound, a physics pair, a changed template or style) would
// make a later visit differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Assets/Scripts/guiController.h"
#include "TestScene.h"
#include "engine/gui/Gui.h"

namespace {

constexpr uint64_t kReplaySeed = 1;
// One physics step a frame, so every visit starts on a whole step, as the first did.
constexpr float kReplayDt = 0.02f;
constexpr int kFrames = 3150; // 63 s: flight, kills, gold and hunters, just before the clock runs out

// The keys held at a frame of a visit: firing throughout, turns and thrusts through the field.
void holdKeys(Input& input, int frame) {
    const auto during = [frame](int from, int to) { return frame >= from && frame < to; };
    input.setKey("Space", true);
    input.setKey("Left", during(250, 350) || during(1000, 1083));
    input.setKey("Right", during(450, 583));
    input.setKey("Up", during(350, 450) || during(583, 683) || during(1083, 1250));
}

std::string describe(const SceneObject& o) {
    char line[160];
    const Vec3 p = o.position();
    std::snprintf(line, sizeof line, "%s|%s|%.4f,%.4f,%.4f", o.name().c_str(), o.tag().c_str(), p.x, p.y,
                  p.z);
    return line;
}

struct Visit {
    std::vector<std::string> objects; // every object of the scene at the end, with its position
    // Every sound of the visit, by clip and frame within the visit, sorted: within a step, contacts come
    // in the physics world's slot order, which a replay may shuffle.
    std::vector<std::string> sounds;
    std::vector<std::string> gui; // the last frame's draw list
    int gold = 0;
};

Visit playVisit(Scene& scene, const std::string& level) {
    Visit visit;
    scene.random().setSeed(kReplaySeed);
    scene.prefs().setInt("totalGolds", 0);
    std::string error;
    EXPECT_TRUE(scene.loadSceneNow(level, &error)) << error;
    const size_t soundsBefore = scene.audio().records().size();
    const int firstFrame = scene.clock().frameCount();
    for (int f = 0; f < kFrames; ++f) {
        scene.input().beginFrame();
        holdKeys(scene.input(), f);
        scene.runFrame(kReplayDt);
    }
    for (const SceneObject* o : scene.objects())
        if (o != nullptr && !o->survivesSceneLoad()) visit.objects.push_back(describe(*o));
    const auto& sounds = scene.audio().records();
    for (size_t i = soundsBefore; i < sounds.size(); ++i)
        visit.sounds.push_back(std::to_string(sounds[i].frame - firstFrame) + ":" + sounds[i].clip);
    std::sort(visit.sounds.begin(), visit.sounds.end());
    for (const GuiDraw& d : scene.gui().draws())
        visit.gui.push_back(d.text + d.texture + "@" + std::to_string(d.fontSize) + "/" + d.style);
    visit.gold = scene.findWithTag("scripts")->getScript<guiController>()->goldNumber;
    return visit;
}

TEST(Replay, EveryVisitOfALevelPlaysOutLikeTheFirst) {
    for (const char* level : {"level1", "level4"}) {
        SCOPED_TRACE(level);
        auto scene = makeTestScene();
        scene->prefs().setInt("selectedShip", 1);
        // A best no visit reaches, so no visit is the first to tell of a new one.
        scene->records().setInt(std::string(level) + ".bestTotal", 1000000);
        const Visit first = playVisit(*scene, level);
        ASSERT_GT(first.sounds.size(), 100u) << "the flight fires, kills and collects";
        for (int again = 2; again <= 3; ++again) {
            SCOPED_TRACE("visit " + std::to_string(again));
            const Visit next = playVisit(*scene, level);
            EXPECT_EQ(next.objects, first.objects);
            EXPECT_EQ(next.sounds, first.sounds);
            EXPECT_EQ(next.gui, first.gui);
            EXPECT_EQ(next.gold, first.gold);
        }
    }
}

} // namespace
