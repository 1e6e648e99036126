// The wrap-around edges, the follow camera, timed removal and view-sized scaling.
#include <gtest/gtest.h>

#include "TestScene.h"
#include "destroyInSec.h"

namespace {

struct TimedRemovalCase {
    float totalTime;
    int framesAlive; // frame steps after which the object still exists
};

class DestroyInSecTest : public testing::TestWithParam<TimedRemovalCase> {};

TEST_P(DestroyInSecTest, RemovesTheObjectOnceTheCounterFallsBelowZero) {
    const TimedRemovalCase c = GetParam();
    auto scene = makeTestScene();
    SceneObject& flash = scene->createObject("flash");
    scene->addScript<destroyInSec>(flash).totalTimeToDestroy = c.totalTime;
    const Ref<SceneObject> ref = flash.ref();

    runFrames(*scene, c.framesAlive, 0.25f);
    ASSERT_TRUE(ref) << "removed too early";
    runFrames(*scene, 1, 0.25f);
    EXPECT_FALSE(ref);
}

// 1.0 counts 0.75, 0.5, 0.25, 0 (still there), -0.25 (removed); 0 goes in the first step.
INSTANTIATE_TEST_SUITE_P(Counts, DestroyInSecTest,
                         testing::Values(TimedRemovalCase{1.0f, 4}, TimedRemovalCase{0.0f, 0}));

} // namespace
