// The desktop loop's frame pacing: how long it waits between frames for a given refresh and frame time.
#include <gtest/gtest.h>

#include "engine/app/FramePacer.h"

namespace {

// Runs `frames` frames of `frameSeconds` each through the pacer, waiting as told; the average time
// from one frame's start to the next over the last half of them.
double averageFramePeriod(FramePacer& pacer, double frameSeconds, int frames) {
    double now = 1.0;
    double halfway = 0.0;
    for (int i = 0; i < frames; ++i) {
        if (i == frames / 2) halfway = now;
        now += frameSeconds;
        now += pacer.waitAfterFrame(now);
    }
    return (now - halfway) / (frames - frames / 2);
}

TEST(FramePacer, KeepsFastFramesToTheRefreshRateWithoutVsync) {
    struct Case {
        double hz;
        double frameSeconds;
        double expectedPeriod;
    };
    for (const Case c : {Case{60.0, 0.002, 1.0 / 60.0}, Case{144.0, 0.001, 1.0 / 144.0},
                         Case{0.0, 0.002, 1.0 / 60.0}, Case{60.0, 0.030, 0.030}}) {
        SCOPED_TRACE(c.hz);
        FramePacer pacer(c.hz, false);
        EXPECT_TRUE(pacer.pacing());
        EXPECT_NEAR(averageFramePeriod(pacer, c.frameSeconds, 200), c.expectedPeriod, 1e-6);
    }
}

TEST(FramePacer, AHoldingVsyncIsLeftAloneAndOneThatDoesNotHoldIsPaced) {
    FramePacer holding(60.0, true);
    EXPECT_NEAR(averageFramePeriod(holding, 1.0 / 60.0, 200), 1.0 / 60.0, 1e-9);
    EXPECT_FALSE(holding.pacing());

    FramePacer notHolding(60.0, true);
    EXPECT_NEAR(averageFramePeriod(notHolding, 0.004, 200), 1.0 / 60.0, 1e-6);
    EXPECT_TRUE(notHolding.pacing());
}

TEST(FramePacer, AStallIsNotFollowedByARush) {
    FramePacer pacer(60.0, false);
    double now = 1.0;
    for (int i = 0; i < 10; ++i) {
        now += 0.002;
        now += pacer.waitAfterFrame(now);
    }
    now += 0.5;
    EXPECT_EQ(pacer.waitAfterFrame(now), 0.0);
    now += 0.002;
    EXPECT_NEAR(pacer.waitAfterFrame(now), 1.0 / 60.0 - 0.002, 1e-9);
}

} // namespace
