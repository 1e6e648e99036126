// Frames drawn offscreen (real GL on llvmpipe) into a small framebuffer and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "TestScene.h"
#include "engine/render/OffscreenRenderer.h"

namespace {

constexpr int kSize = 64;

struct Pixel {
    int r, g, b, a;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = makeTestScene();
        scene->setScreenSize(Vec2(float(kSize)));
        renderer = std::make_unique<OffscreenRenderer>(scene->assets(), kSize, kSize);
    }

    // Scene objects after a main camera at the origin looking along +z.
    void load(const std::string& objects) {
        loadTestScene(*scene, R"({"scene": "t", "objects": [
            {"name": "camera", "camera": {"main": true, "fov": 60}})" +
                                  (objects.empty() ? "" : ", " + objects) + "]}");
    }

    void draw() { pixels = renderer->render(*scene); }

    // x, y in pixels from the top left.
    Pixel at(int x, int y) const {
        const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<OffscreenRenderer> renderer;
    std::vector<uint8_t> pixels;
};

bool isBackground(const Pixel& p) {
    return p.r < 20 && p.g < 20 && p.b < 30;
}

TEST_F(RenderTest, AColouredMeshInFrontOfTheCameraFillsTheCentreAndLeavesTheCorners) {
    for (const char* mesh : {"cube", "sphere", "ship", "cylinder", "capsule", "quad"}) {
        SCOPED_TRACE(mesh);
        load(std::string(R"({"name": "thing", "position": [0, 0, 4], "mesh": {"mesh": ")") + mesh +
             R"(", "color": [1, 0, 0, 1]}})");
        draw();
        const Pixel centre = at(kSize / 2, kSize / 2);
        EXPECT_GT(centre.r, 60);
        EXPECT_LT(centre.g, 10);
        EXPECT_LT(centre.b, 10);
        EXPECT_TRUE(isBackground(at(1, 1)));
        EXPECT_TRUE(isBackground(at(kSize - 2, kSize - 2)));
    }
}

TEST_F(RenderTest, ObjectsBehindTheCameraOrHiddenBehindNearerOnesDoNotShow) {
    load(R"({"name": "behind", "position": [0, 0, -4], "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]}},
            {"name": "far", "position": [0, 0, 8], "scale": [3, 3, 3], "mesh": {"mesh": "cube", "color": [0, 0, 1, 1]}},
            {"name": "near", "position": [0, 0, 3], "mesh": {"mesh": "cube", "color": [0, 1, 0, 1]}})");
    draw();
    const Pixel centre = at(kSize / 2, kSize / 2);
    EXPECT_GT(centre.g, 60) << "the nearer green cube covers the blue one, whatever the draw order";
    EXPECT_LT(centre.r, 10);
    EXPECT_LT(centre.b, 10);
}

TEST_F(RenderTest, ChildrenAreDrawnWithTheirParentsTransform) {
    load(R"({"name": "holder", "position": [0, 0, 4], "rotation": [0, 0, 90], "children": [
            {"name": "bar", "scale": [0.2, 2, 0.2], "mesh": {"mesh": "cube", "color": [1, 1, 1, 1]}}]})");
    draw();
    // Turned by 90 degrees about z, the tall bar lies along x.
    EXPECT_FALSE(isBackground(at(kSize / 2 + 12, kSize / 2)));
    EXPECT_TRUE(isBackground(at(kSize / 2, kSize / 2 - 12)));
}

TEST_F(RenderTest, ATexturedQuadShowsItsTextureUnlit) {
    load(R"({"name": "screen", "position": [0, 0, 1], "scale": [4, 4, 1],
             "mesh": {"mesh": "quad", "texture": "hud_gold"}})");
    draw();
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            lit += isBackground(at(x, y)) ? 0 : 1;
    EXPECT_GT(lit, kSize * kSize / 4) << "the texture's pixels cover the view";
    EXPECT_FALSE(logContains("texture"));
}

TEST_F(RenderTest, AnUnknownMeshOrMissingTextureIsOneWarningAndDrawsNothing) {
    load(R"({"name": "odd", "position": [0, 0, 4], "mesh": {"mesh": "teapot", "color": [1, 0, 0, 1]}},
            {"name": "odd2", "position": [0, 0, 5], "mesh": {"mesh": "teapot", "color": [1, 0, 0, 1]}},
            {"name": "bare", "position": [0, 0, 4], "mesh": {"mesh": "quad", "texture": "no_such_texture"}})");
    draw();
    draw();
    EXPECT_TRUE(isBackground(at(kSize / 2, kSize / 2)));
    int warnings = 0;
    for (const LogLine& l : Log::lines())
        if (l.level == LogLevel::Warning) ++warnings;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(logContains("unknown mesh \"teapot\""));
    EXPECT_TRUE(logContains("texture \"no_such_texture\""));
}

TEST_F(RenderTest, WithoutAMainCameraTheFrameIsCleared) {
    loadTestScene(*scene, R"({"scene": "t", "objects": [
        {"name": "box", "position": [0, 0, 4], "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]}}]})");
    draw();
    EXPECT_TRUE(isBackground(at(kSize / 2, kSize / 2)));
}

} // namespace
