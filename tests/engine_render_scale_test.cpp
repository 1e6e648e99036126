// The scene's render scale against a simulated display and GPU: frames come at whole periods of the
// display, each as many as the frame's work takes (fill grows with the scene's pixels).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/RenderScale.h"

namespace {

struct Device {
    double period; // the display's, in seconds
    double fill;   // seconds to fill the scene at scale 1
    double fixed;  // seconds of every frame whatever its size
};

struct Played {
    float scale = 1.0f;
    int changes = 0;       // in the last 30 seconds
    double fps = 0.0;      // over the last 10 seconds
    double earlyFps = 0.0; // over the first 5 seconds
};

Played play(const Device& d, double seconds, float start = 1.0f) {
    RenderScale scale(RenderScale::Mode::Adaptive, start);
    Played run;
    double time = 0.0;
    float last = scale.scale();
    int framesAtEnd = 0;
    int earlyFrames = 0;
    while (time < seconds) {
        const double work = d.fixed + d.fill * double(scale.scale()) * double(scale.scale());
        const double interval = d.period * std::max(1.0, std::ceil(work / d.period - 1e-9));
        time += interval;
        scale.frameTook(interval);
        if (scale.scale() != last && time > seconds - 30.0) ++run.changes;
        last = scale.scale();
        if (time > seconds - 10.0) ++framesAtEnd;
        if (time <= 5.0) ++earlyFrames;
    }
    run.scale = scale.scale();
    run.fps = framesAtEnd / 10.0;
    run.earlyFps = earlyFrames / 5.0;
    return run;
}

TEST(RenderScaleTest, TheSceneKeepsToTheDisplayWhereFillHoldsItBackAndOnlyThere) {
    constexpr double k60 = 1.0 / 60.0;
    const struct {
        const char* what;
        Device device;
        float lowest, highest; // the scale it settles at
        double fps;            // at least, at the end
    } cases[] = {
        {"a GPU with room to spare stays sharp", {k60, 0.008, 0.002}, 1.0f, 1.0f, 59.0},
        {"three times too much fill comes down until it keeps up", {k60, 0.045, 0.003}, 0.45f, 0.62f, 55.0},
        {"a 120 Hz display", {1.0 / 120.0, 0.004, 0.001}, 1.0f, 1.0f, 119.0},
        {"a CPU that manages 30 frames is not helped by fewer pixels", {k60, 0.001, 0.025}, 1.0f, 1.0f, 29.0},
        {"a display of 30 frames a second keeps it sharp", {1.0 / 30.0, 0.004, 0.002}, 1.0f, 1.0f, 29.0},
        {"far too much fill stops at the least scale",
         {k60, 0.5, 0.002},
         RenderScale::kMinScale,
         RenderScale::kMinScale,
         10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Played run = play(c.device, 120.0);
        EXPECT_GE(run.scale, c.lowest - 1e-4f);
        EXPECT_LE(run.scale, c.highest + 1e-4f);
        EXPECT_GE(run.fps, c.fps);
        EXPECT_LE(run.changes, 2) << "it settles rather than swings";
    }
}

// A phone at 2.6 million pixels: a renderer on the CPU starts at about its CSS pixels, which it fills in
// time, instead of stepping down through the first seconds of play; one with room steps up from there.
TEST(RenderScaleTest, ItStartsWhereTheRendererKeepsUpAndStepsUpWhenFramesHaveRoom) {
    constexpr double k60 = 1.0 / 60.0;
    const Vec2 phone(1082.0f, 2402.0f);
    const float software = RenderScale::startingScale(phone, true);
    EXPECT_NEAR(software * software * phone.x * phone.y, RenderScale::kSoftwareStartPixels, 2.0e3f);
    EXPECT_NEAR(RenderScale::startingScale(phone, false),
                std::sqrt(RenderScale::kMaxScenePixels / (phone.x * phone.y)), 1e-4f);
    EXPECT_EQ(RenderScale::startingScale(Vec2(800.0f, 600.0f), false), 1.0f) << "under the budget";
    EXPECT_EQ(RenderScale::startingScale(Vec2(8000.0f, 8000.0f), true), RenderScale::kMinScale);

    const struct {
        const char* what;
        Device device;
        float lowest, highest;
        double earlyFps;
    } cases[] = {
        // At full size about 17 frames a second; in time at the least scale.
        {"a CPU renderer is in time from the first seconds",
         {k60, 0.05, 0.009},
         RenderScale::kMinScale,
         0.41f,
         50.0},
        {"a renderer with room steps up to full size", {k60, 0.008, 0.002}, 1.0f, 1.0f, 50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Played run = play(c.device, 120.0, software);
        EXPECT_GE(run.earlyFps, c.earlyFps);
        EXPECT_GE(run.scale, c.lowest - 1e-4f);
        EXPECT_LE(run.scale, c.highest + 1e-4f);
        EXPECT_LE(run.changes, 2) << "it settles rather than swings";
    }
}

TEST(RenderScaleTest, ThePixelBudgetCapsTheSceneAndFixedDrawsAtTheFramebuffersSize) {
    const RenderScale adaptive(RenderScale::Mode::Adaptive);
    const Vec2 phone(1082.0f, 2402.0f);
    const Vec2 scene = adaptive.sceneSize(phone);
    EXPECT_LE(scene.x * scene.y, RenderScale::kMaxScenePixels * 1.01f);
    EXPECT_GT(scene.x * scene.y, RenderScale::kMaxScenePixels * 0.98f);
    EXPECT_NEAR(scene.x / scene.y, phone.x / phone.y, 0.002f) << "the shape is kept";
    EXPECT_EQ(adaptive.sceneSize(Vec2(800.0f, 600.0f)), Vec2(800.0f, 600.0f)) << "under the budget";
    EXPECT_EQ(RenderScale(RenderScale::Mode::Fixed).sceneSize(phone), phone);
}

} // namespace
