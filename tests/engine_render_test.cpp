// Frames drawn offscreen (real GL on llvmpipe) into a small framebuffer and read back.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestScene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlTexture.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/ImageCover.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WorldTextLabels.h"

namespace {

// Side of the square framebuffer in pixels. The fixtures give the scene a screen of the same size,
// so one GUI unit is one framebuffer pixel unless a test changes the screen size.
constexpr int kSize = 64;

struct Pixel {
    int r, g, b, a;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The renderer is built on the assets of the scene, so it has to go before the scene is
        // replaced. On the first run it is empty and this does nothing.
        renderer.reset();
        scene = makeTestScene();
        scene->setScreenSize(Vec2(float(kSize)));
        renderer = std::make_unique<OffscreenRenderer>(scene->assets(), kSize, kSize);
    }

    // The scene and renderer again, reading the test fixtures' assets.
    void useFixtures() {
        renderer.reset();
        scene = makeTestScene(PROSPECTOR_FIXTURES);
        scene->setScreenSize(Vec2(float(kSize)));
        renderer = std::make_unique<OffscreenRenderer>(scene->assets(), kSize, kSize);
    }

    // Scene objects after a main camera at the origin looking along +z.
    void load(const std::string& objects) {
        // The argument is a list of JSON objects separated by commas, without brackets. The comma
        // after the camera is added only when there is something to follow it, otherwise the JSON
        // would not parse.
        loadTestScene(*scene, R"({"scene": "t", "objects": [
            {"name": "camera", "camera": {"main": true, "fov": 60}})" +
                                  (objects.empty() ? "" : ", " + objects) + "]}");
    }

    // Renders the scene as it stands; time does not advance here, so tests with moving things step
    // the scene first.
    void draw() { pixels = renderer->render(*scene); }

    // x, y in pixels from the top left.
    Pixel at(int x, int y) const {
        // Rows are stored from the top, four bytes to a pixel: at(32, 32) reads from (32 * 64 +
        // 32) * 4 = 8320. Nothing checks the range, so x and y must lie in 0 to 63 and draw() must
        // have run.
        const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    std::unique_ptr<Scene> scene;
    // Declared after the scene, so it is destroyed before it; members go in reverse order, and the
    // renderer was given a reference to the scene's assets.
    std::unique_ptr<OffscreenRenderer> renderer;
    std::vector<uint8_t> pixels;
};

// Near black counts as background, with a little more room in blue. Alpha is not looked at, so a
// very dark object would also pass as background.
bool isBackground(const Pixel& p) {
    return p.r < 20 && p.g < 20 && p.b < 30;
}

// At depth 4 the 60 degree view is about 4.6 units across, some 14 pixels to the unit, so a mesh
// about one unit wide covers the middle and stays far from the corners.
TEST_F(RenderTest, AColouredMeshInFrontOfTheCameraFillsTheCentreAndLeavesTheCorners) {
    for (const char* mesh : {"cube", "sphere", "ship", "cylinder", "capsule", "quad"}) {
        SCOPED_TRACE(mesh);
        load(std::string(R"({"name": "thing", "position": [0, 0, 4], "mesh": {"mesh": ")") + mesh +
             R"(", "color": [1, 0, 0, 1]}})");
        draw();
        // Lit, the colour shows; the sky and the bluish rim light add only a little of the others.
        const Pixel centre = at(kSize / 2, kSize / 2);
        EXPECT_GT(centre.r, 60);
        EXPECT_LT(centre.g, centre.r / 2);
        EXPECT_LT(centre.b, centre.r / 2);
        // These two opposite corners are sampled a pixel in from the edge; a mesh drawn at the
        // wrong scale would reach them.
        EXPECT_TRUE(isBackground(at(1, 1)));
        EXPECT_TRUE(isBackground(at(kSize - 2, kSize - 2)));
    }
}

TEST_F(RenderTest, ObjectsBehindTheCameraOrHiddenBehindNearerOnesDoNotShow) {
    // All three cubes lie on the view axis, so each would land on the centre pixel if nothing
    // removed it. The far one is scaled by 3 and looks larger than the near one, about 26 pixels
    // against 22, so it could not be missed there.
    load(R"({"name": "behind", "position": [0, 0, -4], "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]}},
            {"name": "far", "position": [0, 0, 8], "scale": [3, 3, 3], "mesh": {"mesh": "cube", "color": [0, 0, 1, 1]}},
            {"name": "near", "position": [0, 0, 3], "mesh": {"mesh": "cube", "color": [0, 1, 0, 1]}})");
    draw();
    const Pixel centre = at(kSize / 2, kSize / 2);
    EXPECT_GT(centre.g, 60) << "the nearer green cube covers the blue one, whatever the draw order";
    EXPECT_LT(centre.r, centre.g / 3);
    EXPECT_LT(centre.b, centre.g / 3);
}

TEST_F(RenderTest, AScaledObjectWhoseMiddleIsOutOfViewStillShowsThePartInView) {
    // At depth 6 the view reaches 3.46 to each side; the sphere's middle is at 8, its radius 5.
    load(R"({"name": "big", "position": [8, 0, 6], "scale": [10, 10, 10],
             "mesh": {"mesh": "sphere", "color": [1, 0, 0, 1]}})");
    draw();
    // The sphere's middle lies 53 degrees off the axis at distance 10, and radius 5 takes up 30
    // degrees to each side, so its edge is at 23 degrees. The view ends at 30 degrees, which
    // leaves about the last eight columns red. Culling by the middle point alone would lose them.
    EXPECT_GT(at(kSize - 2, kSize / 2).r, 60);
    EXPECT_TRUE(isBackground(at(1, kSize / 2)));
}

// Closed meshes leave out their inward faces; the faces that face the camera still hide what is inside,
// mirrored or not, and a translucent one still shows its far side.
TEST_F(RenderTest, AClosedMeshHidesWhatIsInsideItMirroredOrNot) {
    // One negative factor mirrors the cube and reverses the winding of its triangles. Two negative
    // factors amount to a half turn and leave the winding alone, so counting minus signs is not
    // enough; what matters is the sign of their product.
    for (const char* scale : {"[3, 3, 3]", "[-3, 3, 3]", "[3, -3, -3]"}) {
        SCOPED_TRACE(scale);
        // The shell's front is at depth 4.5, the inner cube's at 5.5 and the shell's back at 7.5.
        // If the wrong faces were left out, the front would be missing and the green cube would be
        // the nearest thing at the centre.
        load(std::string(R"({"name": "shell", "position": [0, 0, 6], "scale": )") + scale +
             R"(, "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]}},
            {"name": "inside", "position": [0, 0, 6], "mesh": {"mesh": "cube", "color": [0, 1, 0, 1]}})");
        draw();
        const Pixel centre = at(kSize / 2, kSize / 2);
        EXPECT_GT(centre.r, 60);
        EXPECT_LT(centre.g, centre.r / 2) << "the green cube inside does not show";
    }
}

TEST_F(RenderTest, ChildrenAreDrawnWithTheirParentsTransform) {
    // The bar is 2 units long and 0.2 thick, about 28 by 3 pixels at depth 4, so a point 12 pixels
    // from the centre is on it along its length and off it across.
    load(R"({"name": "holder", "position": [0, 0, 4], "rotation": [0, 0, 90], "children": [
            {"name": "bar", "scale": [0.2, 2, 0.2], "mesh": {"mesh": "cube", "color": [1, 1, 1, 1]}}]})");
    draw();
    // Turned by 90 degrees about z, the tall bar lies along x.
    EXPECT_FALSE(isBackground(at(kSize / 2 + 12, kSize / 2)));
    EXPECT_TRUE(isBackground(at(kSize / 2, kSize / 2 - 12)));
}

TEST_F(RenderTest, ATexturedQuadShowsItsTextureUnlit) {
    // At depth 1 the view reaches 0.58 to each side and the quad reaches 2, so the quad fills the
    // frame and a dark pixel can only come from the texture itself.
    load(R"({"name": "screen", "position": [0, 0, 1], "scale": [4, 4, 1],
             "mesh": {"mesh": "quad", "texture": "hud_gold"}})");
    // Checked before the first draw, so the texture has to come from loading the scene and not
    // from rendering it.
    EXPECT_NE(scene->assets().loadedTexture("hud_gold"), nullptr) << "read with the scene";
    draw();
    // Counts pixels instead of probing one, because the picture may have dark or clear places.
    // More than 1024 of the 4096 have to be lit.
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            lit += isBackground(at(x, y)) ? 0 : 1;
    EXPECT_GT(lit, kSize * kSize / 4) << "the texture's pixels cover the view";
    EXPECT_FALSE(logContains("texture"));
}

TEST_F(RenderTest, AMissingTextureIsOneWarningAndDrawsNothing) {
    // Two objects share the missing name, and two frames are drawn, which makes four chances to
    // warn. The single warning expected below shows that the failure is remembered by name.
    load(R"({"name": "bare", "position": [0, 0, 4], "mesh": {"mesh": "quad", "texture": "no_such_texture"}},
            {"name": "bare2", "position": [0, 0, 5], "mesh": {"mesh": "quad", "texture": "no_such_texture"}})");
    draw();
    draw();
    EXPECT_TRUE(isBackground(at(kSize / 2, kSize / 2)));
    EXPECT_EQ(countLogLines(LogLevel::Warning), 1);
    EXPECT_TRUE(logContains("texture \"no_such_texture\""));
}

TEST_F(RenderTest, AModelShowsItsSilhouetteWithItsRightSideOnTheRight) {
    useFixtures();
    load(R"({"name": "box", "position": [0, 0, 4], "mesh": {"mesh": "box"}})");
    draw();
    const Pixel centre = at(kSize / 2, kSize / 2);
    EXPECT_GT(centre.r, 60);
    EXPECT_LT(centre.g, centre.r / 2);
    // The green marker glows on the box's right, and only there.
    const auto glowing = [&](int x) {
        const Pixel p = at(x, kSize / 2);
        return p.g > 200 && p.r < p.g * 3 / 4;
    };
    int rightGlow = 0;
    int leftGlow = 0;
    for (int x = 0; x < kSize; ++x)
        (x < kSize / 2 ? leftGlow : rightGlow) += glowing(x) ? 1 : 0;
    EXPECT_GT(rightGlow, 2);
    EXPECT_EQ(leftGlow, 0);
    EXPECT_TRUE(isBackground(at(kSize / 2 - 14, kSize / 2)));
    EXPECT_TRUE(isBackground(at(kSize / 2, kSize / 2 - 12)));
    EXPECT_TRUE(isBackground(at(1, 1)));
}

// A mesh of specks is lit at its vertices, not at each pixel: a speck shows the colour that a plate of
// the same material beside it shows, lit at each of its pixels. (Barely see-through, the model is drawn
// on its own as star sheets are, not among the instanced draws.)
TEST_F(RenderTest, SpecksLitAtTheirVerticesShowTheColourOfTheSameSurfaceLitAtEachPixel) {
    useFixtures();
    load(
        R"({"name": "specks", "position": [0, 0, 4], "mesh": {"mesh": "specks", "color": [1, 1, 1, 0.99]}})");
    draw();
    // The grid of specks covers about x 15 to 29 and y 25 to 39; its brightest pixels are whole.
    Pixel speck{0, 0, 0, 0};
    for (int y = 20; y < 44; ++y)
        for (int x = 8; x < 31; ++x)
            if (const Pixel p = at(x, y); p.r + p.g + p.b > speck.r + speck.g + speck.b) speck = p;
    const Pixel plate = at(42, kSize / 2);
    EXPECT_GT(plate.r, 60) << "the plate is lit";
    EXPECT_TRUE(isBackground(at(32, kSize / 2))) << "the specks and the plate stand apart";
    EXPECT_NEAR(speck.r, plate.r, 8);
    EXPECT_NEAR(speck.g, plate.g, 8);
    EXPECT_NEAR(speck.b, plate.b, 8);
}

// A model with a simplified copy (glow_coarse, green where glow is red) is drawn as that copy where it is
// under 16 pixels across on the framebuffer (64 pixels, 60 degrees: a unit 8 ahead is about 7 pixels),
// whatever its distance or scale makes of it.
TEST_F(RenderTest, AModelSmallOnScreenIsDrawnAsItsSimplifiedCopy) {
    useFixtures();
    const struct {
        const char* what;
        const char* position;
        const char* scale;
        bool far;
    } cases[] = {
        {"near, 28 pixels", "[0, 0, 2]", "[1, 1, 1]", false},
        {"far, 7 pixels", "[0, 0, 8]", "[1, 1, 1]", true},
        {"near but scaled down, 6 pixels", "[0, 0, 2]", "[0.2, 0.2, 0.2]", true},
        {"far but stretched along one axis, 28 pixels", "[0, 0, 8]", "[4, 0.3, 0.3]", false},
    };
    for (const auto& c : cases) {
        load(std::string(R"({"name": "glow", "position": )") + c.position + R"(, "scale": )" + c.scale +
             R"(, "mesh": {"mesh": "glow"}})");
        draw();
        const Pixel p = at(kSize / 2, kSize / 2);
        if (c.far)
            EXPECT_GT(p.g, p.r + 60) << c.what << ": the green copy";
        else
            EXPECT_GT(p.r, p.g + 60) << c.what << ": the red model";
    }
}

TEST_F(RenderTest, AdditiveParticlesBrightenWhatIsBehindThem) {
    // The wall is 20 units wide where the view is about 7 across, so it lies behind the whole
    // frame. Its red and green are dark enough to leave room for the light added later; a channel
    // already at 255 could not rise.
    const std::string wall = R"({"name": "wall", "position": [0, 0, 6], "scale": [20, 20, 1],
                                 "mesh": {"mesh": "cube", "color": [0.2, 0.2, 0.6, 1]}})";
    load(wall);
    draw();
    const Pixel before = at(kSize / 2, kSize / 2);
    // Every range has equal ends, so nothing here depends on chance: three particles at rest, of
    // the same size and colour, on top of one another before the wall.
    load(wall + R"(, {"name": "spark", "position": [0, 0, 3], "particles": [
                      {"burst": 3, "lifetime": [5, 5], "speed": [0, 0], "size": [1.5, 1.5],
                       "color": [[0.6, 0.3, 0.1, 1], [0.6, 0.3, 0.1, 1]]}]})");
    // The scene has to be stepped for the burst to come out, since draw() does not advance it. The
    // step of 0.016 s is far below the lifetime of 5 s.
    runFrames(*scene, 1, 0.016f);
    draw();
    const Pixel after = at(kSize / 2, kSize / 2);
    // The particles are twice as red as green, and the two margins, 60 and 30, follow the same
    // ratio.
    EXPECT_GT(after.r, before.r + 60);
    EXPECT_GT(after.g, before.g + 30);
    EXPECT_GE(after.b, before.b) << "adding light never darkens a channel";
}

// A multisampled framebuffer gets the backdrop drawn every frame; a single-sampled one (a window on a CPU
// rasteriser) gets it drawn in the frame it changes and a copy of its picture from the next frame on,
// which must look the same and follow every change just the same.
TEST(BackdropRenderTest, ABackdropOnTheCameraIsBehindEverythingAndItsPictureFollowsItsChanges) {
    // The whole sequence runs once for each kind of framebuffer, with a scene and a renderer of
    // its own, so no picture is carried from one kind to the other.
    for (const RenderTarget::Samples samples :
         {RenderTarget::Samples::Multi, RenderTarget::Samples::Single}) {
        SCOPED_TRACE(samples == RenderTarget::Samples::Multi ? "multisampled" : "single-sampled");
        std::unique_ptr<Scene> scene = makeTestScene(PROSPECTOR_FIXTURES);
        scene->setScreenSize(Vec2(float(kSize)));
        OffscreenRenderer renderer(scene->assets(), kSize, kSize, samples);
        // The backdrop is at depth 10 and the cube at 30, so a plain depth test would hide the
        // cube. It has to show all the same, about 12 pixels wide around the centre, while the
        // pixel at (2, 2) sees the backdrop.
        loadTestScene(*scene, R"({"scene": "t", "objects": [
            {"name": "camera", "camera": {"main": true, "fov": 60}, "children": [
                {"name": "backdrop", "position": [0, 0, 10], "scale": [20, 20, 1],
                 "mesh": {"mesh": "quad", "texture": "white", "color": [0, 0, 1, 1]}}]},
            {"name": "beyond", "position": [0, 0, 30], "scale": [6, 6, 6],
             "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]}}]})");
        // The same indexing as RenderTest::at, but on a frame passed in, because this test
        // compares several frames and has no fixture to hold them.
        const auto pixel = [&](const std::vector<uint8_t>& p, int x, int y) {
            const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
            return Pixel{p[i], p[i + 1], p[i + 2], p[i + 3]};
        };
        // Two frames of the same backdrop, the second from its picture where there is one.
        const auto renderHeld = [&] {
            const std::vector<uint8_t> first = renderer.render(*scene);
            const std::vector<uint8_t> second = renderer.render(*scene);
            // The frames must match byte for byte, so a copy that is off by one row or rounds a
            // colour differently is caught. The second frame is the one returned, so the checks
            // that follow look at the copy where one is used.
            EXPECT_TRUE(first == second) << "the picture's copy looks like the backdrop drawn";
            return second;
        };
        std::vector<uint8_t> frame = renderHeld();
        const Pixel centre = pixel(frame, kSize / 2, kSize / 2);
        EXPECT_GT(centre.r, 60) << "an object beyond the backdrop is drawn over it";
        EXPECT_LT(centre.b, centre.r / 2);
        EXPECT_GT(pixel(frame, 2, 2).b, 200);
        EXPECT_LT(pixel(frame, 2, 2).r, 20);

        SceneObject& backdrop = *scene->find("backdrop");
        // The colour is changed in place and nobody tells the renderer, so it has to notice by
        // itself that the picture it keeps is out of date.
        backdrop.mesh->color = Vec4(0, 1, 0, 1);
        frame = renderHeld();
        EXPECT_GT(pixel(frame, 2, 2).g, 200) << "a new colour";
        EXPECT_LT(pixel(frame, 2, 2).b, 20);

        // Moved up and right so that its corner is 2 units above and right of the view's middle, at its
        // depth of 10: it shows in the top right corner only, the picture copied the right way round.
        backdrop.setLocalPosition(Vec3(12, 12, 10));
        // The corner is 2 units from the middle where the view reaches 5.77, which is 2 / 5.77 *
        // 32 = 11 pixels. The backdrop therefore starts at about column 43 and ends at about row
        // 21.
        frame = renderHeld();
        EXPECT_TRUE(isBackground(pixel(frame, 2, 2))) << "moved aside, it leaves the left side";
        EXPECT_TRUE(isBackground(pixel(frame, kSize - 3, kSize - 3))) << "and the bottom";
        EXPECT_GT(pixel(frame, kSize - 3, 2).g, 200);
        // The pixel at (40, 22) is just outside that corner. It is the point to watch when the
        // view widens below.
        EXPECT_TRUE(isBackground(pixel(frame, kSize / 2 + 8, kSize / 2 - 10)));

        // Only the camera changes now, not the backdrop. At 120 degrees the view reaches 17.3
        // units at depth 10, so the corner moves to 2 / 17.3 * 32 = 4 pixels from the middle and
        // the pixel at (40, 22) falls inside it.
        scene->find("camera")->camera->fieldOfView = 120.0f;
        frame = renderHeld();
        EXPECT_GT(pixel(frame, kSize / 2 + 8, kSize / 2 - 10).g, 200)
            << "a wider view brings it nearer the middle";
    }
}

// Frames that start from the backdrop's picture: no depth left by earlier frames hides what a frame draws,
// where the frame before drew nothing, nor where only an older frame drew something nearer.
TEST(BackdropRenderTest, FrameAfterFrameAnObjectShowsWhereverItMoves) {
    // At depth 4 the view reaches 2.3 units to each side, so an x of 100 is far outside it and the
    // box draws nothing.
    const Vec3 gone(100, 0, 4);
    // Each inner list is one run, with the box's position frame by frame. In the second run a
    // depth of 4 left over from frame 0 would hide the box at 12 in frame 2, though frame 1 in
    // between drew no box at all.
    const std::vector<std::vector<Vec3>> runs = {
        {gone, Vec3(0, 0, 4)},                          // comes where the last frame drew nothing
        {Vec3(0, 0, 4), gone, Vec3(0, 0, 12)},          // farther than where it was two frames ago
        {Vec3(0, 0, 4), Vec3(0, 0, 12), Vec3(0, 0, 4)}, // drawn in every frame
    };
    for (size_t run = 0; run < runs.size(); ++run) {
        // A new scene and renderer for each run, so frame 0 starts without a picture or old depth.
        // The backdrop then stays unchanged, which lets the later frames start from its picture.
        std::unique_ptr<Scene> scene = makeTestScene(PROSPECTOR_FIXTURES);
        scene->setScreenSize(Vec2(float(kSize)));
        OffscreenRenderer renderer(scene->assets(), kSize, kSize, RenderTarget::Samples::Single);
        loadTestScene(*scene, R"({"scene": "t", "objects": [
            {"name": "camera", "camera": {"main": true, "fov": 60}, "children": [
                {"name": "backdrop", "position": [0, 0, 50], "scale": [100, 100, 1],
                 "mesh": {"mesh": "quad", "texture": "white", "color": [0, 0, 1, 1]}}]},
            {"name": "box", "position": [0, 0, 4], "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]}}]})");
        SceneObject& box = *scene->find("box");
        for (size_t frame = 0; frame < runs[run].size(); ++frame) {
            SCOPED_TRACE(testing::Message() << "run " << run << " frame " << frame);
            box.setLocalPosition(runs[run][frame]);
            const std::vector<uint8_t> p = renderer.render(*scene);
            // Byte offset of the centre pixel; its red is at this offset and its blue two bytes
            // further on.
            const size_t centre = (size_t(kSize / 2) * kSize + size_t(kSize / 2)) * 4;
            // Red is compared with blue instead of a fixed level, because the brightness of the
            // lit box is not what is tested. Even at depth 12 the box is nearly 5 pixels wide and
            // still covers the centre.
            if (runs[run][frame] == gone)
                EXPECT_GT(p[centre + 2], p[centre]) << "the backdrop shows where the box is gone";
            else
                EXPECT_GT(p[centre], p[centre + 2]) << "the red box shows over the blue backdrop";
        }
    }
}

// GL state queried during a frame, through a copy of the context's functions whose queries count.
int g_queries = 0;
GlApi g_real;

GlApi countingQueries(const GlApi& real) {
    g_real = real;
    GlApi api = real;
    api.GetIntegerv = [](GLenum name, GLint* out) { ++g_queries, g_real.GetIntegerv(name, out); };
    api.GetString = [](GLenum name) { return ++g_queries, g_real.GetString(name); };
    api.GetError = [] { return ++g_queries, g_real.GetError(); };
    api.CheckFramebufferStatus = [](GLenum t) { return ++g_queries, g_real.CheckFramebufferStatus(t); };
    api.GetProgramiv = [](GLuint p, GLenum name, GLint* out) {
        ++g_queries, g_real.GetProgramiv(p, name, out);
    };
    api.GetShaderiv = [](GLuint s, GLenum name, GLint* out) {
        ++g_queries, g_real.GetShaderiv(s, name, out);
    };
    api.GetUniformLocation = [](GLuint p, const GLchar* n) {
        return ++g_queries, g_real.GetUniformLocation(p, n);
    };
    return api;
}

// In a browser each query of GL state waits for the GPU process, so once the renderer is made and its
// targets exist no frame asks GL anything: not what is bound, nor how many samples it has, also when the
// scene is drawn at fewer pixels and stretched. The stretched frame shows what the full one shows.
TEST(RenderStateTest, FramesQueryNoGlState) {
    const struct {
        const char* what;
        RenderTarget::Samples samples;
        float sceneScale;
    } cases[] = {
        {"multisampled", RenderTarget::Samples::Multi, 1.0f},
        {"single-sampled", RenderTarget::Samples::Single, 1.0f},
        {"single-sampled, the scene at half the pixels", RenderTarget::Samples::Single, 0.5f},
        {"multisampled, the scene at half the pixels", RenderTarget::Samples::Multi, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RenderTarget::Samples samples = c.samples;
        std::unique_ptr<Scene> scene = makeTestScene(PROSPECTOR_FIXTURES);
        scene->setScreenSize(Vec2(float(kSize)));
        std::unique_ptr<GlDevice> device;
        try {
            device = std::make_unique<GlDevice>(GlDevice::Mode::Offscreen, "queries", kSize, kSize);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no offscreen GL context: " << e.what();
        }
        const GlApi gl = countingQueries(device->gl());
        const RenderTarget target(gl, kSize, kSize, samples);
        Renderer renderer(gl, scene->assets());
        loadTestScene(*scene, R"({"scene": "t", "objects": [
            {"name": "camera", "camera": {"main": true, "fov": 60}, "children": [
                {"name": "backdrop", "position": [0, 0, 10], "scale": [20, 20, 1],
                 "mesh": {"mesh": "quad", "texture": "white", "color": [0, 0, 1, 1]}}]},
            {"name": "box", "position": [0, 0, 4], "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]},
             "text3d": {"text": "label", "size": 0.5}}]})");
        const Vec2 sceneSize = target.drawTarget().size * c.sceneScale;
        // The first frames make what the scene needs (meshes, textures, the backdrop's picture, the lit
        // programs one a frame).
        for (int i = 0; i < 6; ++i)
            renderer.drawFrame(*scene, target.drawTarget(), sceneSize);
        g_queries = 0;
        for (int i = 0; i < 3; ++i) {
            scene->find("box")->setLocalPosition(Vec3(0.1f * float(i), 0, 4));
            renderer.drawFrame(*scene, target.drawTarget(), sceneSize);
        }
        EXPECT_EQ(g_queries, 0);
        const std::vector<uint8_t> p = target.readPixels();
        const auto at = [&](int x, int y) { return &p[(size_t(y) * kSize + size_t(x)) * 4]; };
        EXPECT_GT(at(kSize / 2, kSize / 2)[0], 60) << "the red box in the middle";
        EXPECT_LT(at(kSize / 2, kSize / 2)[2], at(kSize / 2, kSize / 2)[0] / 2);
        EXPECT_GT(at(2, 2)[2], 200) << "the blue backdrop in the corner";
    }
}

TEST_F(RenderTest, WithoutAMainCameraTheFrameIsCleared) {
    // Loaded directly because load() would add a main camera. The box stands where such a camera
    // would show it in the centre.
    loadTestScene(*scene, R"({"scene": "t", "objects": [
        {"name": "box", "position": [0, 0, 4], "mesh": {"mesh": "cube", "color": [1, 0, 0, 1]}}]})");
    draw();
    EXPECT_TRUE(isBackground(at(kSize / 2, kSize / 2)));
}

TEST_F(RenderTest, AWorldLabelFacesTheCameraAtItsObjectAndIsItsSizeInWorldUnitsTall) {
    // 64 px screen, 60 degree view: at depth 4 one world unit spans 64 / (2 * 4 * tan 30) = 13.86 px.
    load(R"({"name": "ahead", "position": [0, 0, 4], "rotation": [0, 180, 0],
             "text3d": {"text": "8", "size": 2, "color": [1, 1, 0, 1]}},
            {"name": "high", "position": [0, 1, 4], "text3d": {"text": "x", "size": 0.5}},
            {"name": "behind", "position": [0, 0, -4], "text3d": {"text": "back"}},
            {"name": "blank", "position": [0, 0, 4], "text3d": {"text": ""}})");
    // The labels are first collected as GUI draws and checked by number, which gives exact sizes
    // and places; the drawn frame further down can only be checked roughly.
    std::vector<GuiDraw> labels;
    WorldTextLabels::collect(*scene, labels);
    // Two of the four objects yield a label, in the order they stand in the scene. The one behind
    // the camera must be dropped, since its projection would otherwise land on the screen too.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "8");
    // Two units times 13.86 is 27.7 pixels, rounded to 28. The second label comes to 0.5 * 13.86 =
    // 6.9, rounded to 7.
    EXPECT_EQ(labels[0].fontSize, 28);
    EXPECT_FLOAT_EQ(labels[0].rect.x + 0.5f * labels[0].rect.width, 32.0f);
    EXPECT_FLOAT_EQ(labels[0].rect.y + 0.5f * labels[0].rect.height, 32.0f);
    EXPECT_EQ(labels[1].fontSize, 7);
    // The object is one unit above the axis, so its label is centred 13.86 pixels above the
    // middle; screen y grows downwards, hence the minus.
    EXPECT_NEAR(labels[1].rect.y + 0.5f * labels[1].rect.height, 32.0f - 13.86f, 0.01f);

    // Drawn, the label's yellow stands around the centre whichever way its object is turned.
    draw();
    // Looks in the 24 by 24 pixels around the centre, inside the height of the 28 pixel label. The
    // limit on blue keeps white or grey text from being counted.
    int yellow = 0;
    for (int y = 20; y < 44; ++y)
        for (int x = 20; x < 44; ++x)
            yellow += at(x, y).r > 120 && at(x, y).g > 120 && at(x, y).b < 60 ? 1 : 0;
    EXPECT_GT(yellow, 20);
    EXPECT_TRUE(isBackground(at(2, 2)));
}

// A data folder with two flat textures, "red" (opaque) and "veil" (white at half alpha), and the shipped
// fonts.
class GuiRenderTest : public RenderTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. SetUp() may run again within one test and then finds the same folder, so one
        // removal in TearDown() is enough.
        dataDir =
            std::filesystem::temp_directory_path() / ("prospector-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir / "Assets/Textures");
        writeFlat("red", {255, 0, 0, 255});
        writeFlat("veil", {255, 255, 255, 128});
        // Overwriting is allowed because a repeated SetUp() copies over the fonts of the first
        // one, which would otherwise be an error.
        std::filesystem::copy(std::string(PROSPECTOR_SOURCE_DIR) + "/Assets/Fonts", dataDir / "Assets/Fonts",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // The base SetUp() is not called: this scene reads from the temporary folder, which has to
        // be filled before tests ask for its textures and fonts.
        scene = makeTestScene(dataDir.string());
        scene->setScreenSize(Vec2(float(kSize)));
        renderer = std::make_unique<OffscreenRenderer>(scene->assets(), kSize, kSize);
        load("");
        // Leaves a GUI frame and pass open, so a test can issue its draws straight away. The test
        // closes them with endFrame() before it draws the frame.
        gui().beginFrame(scene->screenSize(), {});
        gui().beginPass(0);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // A square RGBA texture of the data folder, `size` texels across.
    void writeTexture(const char* name, int size, const std::vector<uint8_t>& texels) {
        const std::string path = (dataDir / "Assets/Textures" / (std::string(name) + ".png")).string();
        // The last argument is the length of a row in bytes, and texels must hold size * size * 4
        // bytes. A failed write ends this helper and marks the test as failed, but the caller goes
        // on.
        ASSERT_NE(stbi_write_png(path.c_str(), size, size, 4, texels.data(), size * 4), 0);
    }
    void writeFlat(const char* name, std::array<uint8_t, 4> rgba) {
        // Sixteen bytes are 2 by 2 texels of four channels. The index modulo 4 picks the channel,
        // so byte 5 is the green of the second texel. With all texels equal, filtering between
        // them changes nothing.
        std::vector<uint8_t> texels(16);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = rgba[i % 4];
        writeTexture(name, 2, texels);
    }
    Gui& gui() { return scene->gui(); }
    const Texture* texture(const char* name) { return &scene->assets().texture(name); }

    std::filesystem::path dataDir;
};

TEST_F(GuiRenderTest, ATextureCoversItsRectAndNothingElse) {
    // The rect takes in columns 16 to 47 and rows 16 to 31; its right and bottom edges, 48 and 32,
    // are already outside.
    gui().drawTexture(Rect{16, 16, 32, 16}, texture("red"));
    gui().endFrame();
    draw();
    for (const auto& [x, y] : {std::pair{17, 17}, {46, 30}, {32, 24}})
        EXPECT_EQ(at(x, y).r, 255) << x << "," << y;
    // One point beyond each side: 15 and 48 are the first columns left and right of the rect, 15
    // and 32 the first rows above and below it.
    for (const auto& [x, y] : {std::pair{15, 20}, {48, 20}, {30, 15}, {30, 32}})
        EXPECT_TRUE(isBackground(at(x, y))) << x << "," << y;
}

// Textures the library read before the renderer was made (a window's first scene) are decoded beside
// it; they draw as any other, and one whose pixels cannot be decoded or whose header claims too many of them
// is one warning naming it.
TEST_F(GuiRenderTest, TexturesReadBeforeTheRendererDrawAndABrokenOneWarnsOnce) {
    const std::string red = scene->assets().readFile(scene->assets().texturePath("red"));
    std::ofstream(dataDir / "Assets/Textures/broken.png", std::ios::binary)
        << red.substr(0, 33); // a PNG header and nothing after it
    // A header claiming 16384 x 16384 pixels, which would take gigabytes to decode.
    std::string huge = red.substr(0, 33);
    for (const size_t at : {size_t(16), size_t(20)})
        huge.replace(at, 4, std::string("\0\0\x40\0", 4));
    std::ofstream(dataDir / "Assets/Textures/huge.png", std::ios::binary) << huge;
    texture("red");
    texture("broken");
    texture("huge");
    renderer = std::make_unique<OffscreenRenderer>(scene->assets(), kSize, kSize);
    gui().drawTexture(Rect{0, 0, 32, 64}, texture("red"));
    gui().drawTexture(Rect{32, 0, 32, 64}, texture("broken"));
    gui().drawTexture(Rect{0, 0, 64, 8}, texture("huge"));
    gui().endFrame();
    draw();
    draw();
    EXPECT_EQ(at(16, 32).r, 255);
    EXPECT_TRUE(isBackground(at(48, 32)));
    EXPECT_TRUE(isBackground(at(48, 4)));
    EXPECT_EQ(countLogLines(LogLevel::Warning), 2);
    EXPECT_TRUE(logContains("texture \"broken\" is not drawn: cannot be decoded"));
    EXPECT_TRUE(
        logContains("texture \"huge\" is not drawn: Assets/Textures/huge.png: an image of 16384 x 16384 "
                    "pixels, more than the 4096 x 4096 an image may have"));
}

// Drawn as the parts of it that can show, a mostly see-through image keeps its pixels where they were.
TEST_F(GuiRenderTest, AMostlySeeThroughTextureShowsItsOpaqueTexelsInPlace) {
    // All zero bytes make a fully transparent picture of 64 by 64 texels.
    std::vector<uint8_t> texels(64 * 64 * 4, 0);
    // An opaque green block in columns 8 to 15 and rows 40 to 47. The texture is drawn at its own
    // size, so a texel and the pixel showing it have the same coordinates.
    for (int y = 40; y < 48; ++y)
        for (int x = 8; x < 16; ++x)
            std::copy_n(std::array<uint8_t, 4>{0, 255, 0, 255}.begin(), 4, texels.begin() + (y * 64 + x) * 4);
    writeTexture("dot", 64, texels);
    gui().drawTexture(Rect{0, 0, 64, 64}, texture("dot"));
    gui().endFrame();
    draw();
    // These points lie at least one pixel inside the block, and those below at least two outside
    // it, so that filtering along its border cannot decide the result.
    for (const auto& [x, y] : {std::pair{9, 41}, {14, 46}, {12, 44}})
        EXPECT_EQ(at(x, y).g, 255) << x << "," << y;
    for (const auto& [x, y] : {std::pair{6, 44}, {18, 44}, {12, 38}, {12, 50}, {50, 10}})
        EXPECT_TRUE(isBackground(at(x, y))) << x << "," << y;
}

TEST_F(GuiRenderTest, RectsInScreenPixelsAreScaledOntoTheFramebuffer) {
    // The screen is now 128 across and the framebuffer still 64, so the rect of 64 screen pixels
    // covers framebuffer pixels 0 to 31. Used without scaling it would cover the pixel at (40, 40)
    // as well.
    scene->setScreenSize(Vec2(float(kSize * 2)));
    gui().drawTexture(Rect{0, 0, 64, 64}, texture("red"));
    gui().endFrame();
    draw();
    EXPECT_EQ(at(16, 16).r, 255);
    EXPECT_TRUE(isBackground(at(40, 40))) << "the rect is the top-left quarter of a screen twice the size";
}

TEST_F(GuiRenderTest, LowerDepthIsInFrontAndTranslucentTexturesBlend) {
    // The veil is issued first but has the lower depth. Drawn in the order of the calls, the
    // opaque red would cover it, so the draws have to be sorted from the highest depth to the
    // lowest.
    gui().setDepth(0);
    gui().drawTexture(Rect{0, 0, 40, 64}, texture("veil"));
    gui().setDepth(5);
    gui().drawTexture(Rect{0, 0, 64, 64}, texture("red"));
    gui().endFrame();
    draw();
    // White at alpha 128 gives 255 * 128 / 255 = 128 in green and blue, to which the red behind
    // adds nothing. Red is 255 in both layers and stays so.
    const Pixel blended = at(10, 32);
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.g, 128, 3) << "half-transparent white over the red behind it";
    EXPECT_NEAR(blended.b, 128, 3);
    EXPECT_EQ(at(50, 32).g, 0) << "plain red where the veil does not reach";
}

TEST_F(GuiRenderTest, UnstyledBoxesGetAPanelAndStyleBackgroundsAreStretched) {
    // The four controls fill one quarter of the screen each, and the pixel checked is the middle
    // of each quarter.
    GuiStyle styled;
    styled.name = "styled";
    styled.normalBackground = texture("red");
    GuiStyle bare;
    bare.name = "bare";
    gui().box(Rect{0, 0, 32, 32}, "");
    gui().button(Rect{32, 0, 32, 32}, "", &styled);
    gui().box(Rect{0, 32, 32, 32}, "", &bare);
    gui().label(Rect{32, 32, 32, 32}, "");
    gui().endFrame();
    draw();
    EXPECT_FALSE(isBackground(at(16, 16)));
    // The texture is only 2 by 2 texels, so red in the middle of a 32 pixel button means that it
    // was stretched over the rect.
    EXPECT_EQ(at(48, 16).r, 255);
    EXPECT_TRUE(isBackground(at(16, 48))) << "a style without a background draws none";
    EXPECT_TRUE(isBackground(at(48, 48))) << "an empty label draws nothing";
}

// Drawn an eighth of its size, a texture of thin stripes (two white columns in every eight) shows their
// mean, a dark grey: its smaller levels are there and complete. Sampled from the full-size level alone it
// would show only the black between the stripes, and an incomplete chain samples black.
TEST_F(GuiRenderTest, ATextureDrawnSmallShowsTheMeanOfItsPixels) {
    // The quotient i / 4 is the texel and i % 4 its channel. Texel 9 is white since 9 % 8 = 1, and
    // texel 10 is black. A row is 64 texels, a multiple of 8, so the stripes line up from row to
    // row. Channel 3 is 255 throughout, which keeps the black opaque.
    std::vector<uint8_t> texels(64 * 64 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = (i / 4) % 8 < 2 || i % 4 == 3 ? 255 : 0;
    writeTexture("stripes", 64, texels);
    // Each pixel stands for 8 by 8 texels, exactly one period of the stripes, so wherever it lies
    // its mean is 2 * 255 / 8 = 64.
    gui().drawTexture(Rect{0, 0, 8, 8}, texture("stripes"));
    gui().endFrame();
    draw();
    for (const auto& [x, y] : {std::pair{1, 1}, {4, 6}, {6, 3}})
        EXPECT_NEAR(at(x, y).r, 64, 10) << x << "," << y;
}

// Halving is plain arithmetic on bytes, so this test needs no GL context.
TEST(MipLevelTest, EachPixelIsTheRoundedMeanOfTheBlockAboveIt) {
    const std::vector<uint8_t> grey(4, 20);
    const std::vector<uint8_t> white(4, 255);
    std::vector<uint8_t> odd; // 3x2: two grey columns and a white one
    for (int i = 0; i < 2; ++i)
        for (const std::vector<uint8_t>* p : {&grey, &grey, &white})
            odd.insert(odd.end(), p->begin(), p->end());
    // In the first case blue is (255 + 255 + 0 + 0) / 4 = 127.5, which becomes 128, and alpha is
    // (1 + 2 + 2 + 2) / 4 = 1.75, which becomes 2. A side of 1 stays 1 and is averaged along the
    // other side only; a side of 3 halves to 1, and its last column has no partner.
    const struct {
        const char* what;
        int width, height;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"2x2 to 1x1, means rounded",
         2,
         2,
         {0, 10, 255, 1, 1, 10, 255, 2, 0, 11, 0, 2, 0, 10, 0, 2},
         {0, 10, 128, 2}},
        {"4x1 to 2x1", 4, 1, {0, 0, 0, 0, 8, 8, 8, 8, 100, 0, 0, 0, 50, 0, 0, 0}, {4, 4, 4, 4, 75, 0, 0, 0}},
        {"an odd last column is left out", 3, 2, odd, grey},
        {"1x2 stays one wide", 1, 2, {200, 0, 0, 255, 100, 0, 0, 255}, {150, 0, 0, 255}},
        {"1x1 stays", 1, 1, {9, 8, 7, 6}, {9, 8, 7, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlTexture::halveRgba(c.pixels.data(), c.width, c.height), c.expected) << c.what;
}

// Lit pixels of the frame: how many lie inside and outside a rect, and their bounds.
struct Coverage {
    int inside = 0, outside = 0;
    // The bounds start the wrong way round, so the first lit pixel sets all four. If nothing is
    // lit they stay like this, with the maximum below the minimum; check inside or outside before
    // using them.
    int minX = kSize, maxX = -1, minY = kSize, maxY = -1;
};

// Draws one label and measures where its pixels fell. Since drawLabel() ends the GUI frame that
// SetUp() opened, a test that draws a second label has to call SetUp() again first.
class TextRenderTest : public GuiRenderTest {
protected:
    // Scans the whole frame, so anything else drawn would be counted too. A pixel belongs to the
    // rect when its top left corner does.
    Coverage coverage(const Rect& r) const {
        Coverage c;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (isBackground(at(x, y))) continue;
                (r.contains(Vec2(float(x), float(y))) ? c.inside : c.outside)++;
                c.minX = std::min(c.minX, x), c.maxX = std::max(c.maxX, x);
                c.minY = std::min(c.minY, y), c.maxY = std::max(c.maxY, y);
            }
        return c;
    }
    Coverage drawLabel(const Rect& r, const char* text, const GuiStyle& style) {
        gui().label(r, text, &style);
        gui().endFrame();
        draw();
        return coverage(r);
    }
    static GuiStyle style(int size, TextAnchor anchor = TextAnchor::UpperLeft, bool wrap = false) {
        GuiStyle s;
        s.name = "text";
        s.fontSize = size;
        s.alignment = anchor;
        s.wordWrap = wrap;
        return s;
    }
};

TEST_F(TextRenderTest, ALabelDrawsInsideItsRectOnly) {
    // The long line must be cut at the right edge. The third text has descenders, an accent above
    // a capital and a second line, so it tests the top and bottom edges too.
    for (const char* text : {"Hello", "A line far too long for its rect", "Jqy|\nÇ|"}) {
        SCOPED_TRACE(text);
        // A new scene and an open GUI frame for each text, since the label before it ended the
        // last one.
        SetUp();
        const Rect r{8, 8, 48, 24};
        const Coverage c = drawLabel(r, text, style(14));
        EXPECT_GT(c.inside, 20);
        EXPECT_EQ(c.outside, 0);
    }
}

TEST_F(TextRenderTest, AlignmentPlacesTheTextInItsCornerOrCentre) {
    struct Case {
        TextAnchor anchor;
        float x, y; // expected centre of the text, as a share of the rect
    };
    // The shares allow for the size of the text: in a corner its centre is not at 0 but some
    // pixels in. With the margin of 0.12, a share of 0.2 accepts pixels from about 5 to 20.
    for (const Case& k :
         {Case{TextAnchor::UpperLeft, 0.2f, 0.15f}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
          Case{TextAnchor::LowerRight, 0.8f, 0.85f}}) {
        SCOPED_TRACE(textAnchorName(k.anchor));
        SetUp();
        const Coverage c = drawLabel(Rect{0, 0, 64, 64}, "ab", style(12, k.anchor));
        // Without lit pixels the starting bounds would give a centre of (64 - 1) / 2 / 64 = 0.49
        // and pass as centred text, so the test has to stop here.
        ASSERT_GT(c.inside, 0);
        EXPECT_NEAR((c.minX + c.maxX) / 2.0f / kSize, k.x, 0.12f);
        EXPECT_NEAR((c.minY + c.maxY) / 2.0f / kSize, k.y, 0.12f);
    }
}

TEST_F(TextRenderTest, WordWrapBreaksAtSpacesAndPaddingKeepsTheTextIn) {
    // The same words without wrapping serve as the measure: they stay on one line, less than 12
    // pixels high.
    const Coverage oneLine = drawLabel(Rect{0, 0, 64, 64}, "aa aa aa aa aa", style(12));
    SetUp();
    const Coverage wrapped =
        drawLabel(Rect{0, 0, 40, 64}, "aa aa aa aa aa", style(12, TextAnchor::UpperLeft, true));
    EXPECT_LT(oneLine.maxY - oneLine.minY, 12);
    // Lines of 12 pixel text reach over more than 24 pixels only when there is a third one.
    EXPECT_GT(wrapped.maxY - wrapped.minY, 24) << "at least three lines";
    EXPECT_LT(wrapped.maxX, 40);

    SetUp();
    GuiStyle padded = style(12);
    // Entry 0 is the left padding and entry 2 the top one, as the two checks below show; they do
    // not go round the rect in turn.
    padded.padding[0] = 20;
    padded.padding[2] = 30;
    const Coverage inset = drawLabel(Rect{0, 0, 64, 64}, "aa", padded);
    EXPECT_GE(inset.minX, 20);
    EXPECT_GE(inset.minY, 30);
}

// Glyphs go on one page after another; once the last page is full, glyphs are refused with one warning.
// On a page no glyph reaches into another's clear border.
TEST(GlyphAtlasTest, GlyphsFillPageAfterPageAndKeepApart) {
    // The log is shared by the whole program, so it is emptied before a test that counts its
    // lines.
    Log::setEcho(false);
    Log::clear();
    // Made first because the atlas works on its GL functions, and so destroyed last, after the
    // atlas.
    GlDevice device(GlDevice::Mode::Offscreen, "atlas", 16, 16);
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    FontFace& face = *fonts.face("default");
    // Very large glyphs fill the pages before the face runs out of them.
    face.setPixelSize(240);
    GlyphAtlas atlas(device.gl());
    std::vector<const GlTexture*> pages;
    std::vector<AtlasGlyph> placed;
    int refused = 0;
    for (unsigned index = 1; index < unsigned(face.face->num_glyphs) && refused < 3; ++index) {
        const AtlasGlyph* g = atlas.glyph(face, index);
        if (g == nullptr) {
            ++refused;
            continue;
        }
        // Glyphs without a bitmap, such as the space, take no room on a page and have nothing to
        // compare.
        if (g->width == 0 || g->height == 0) continue;
        if (std::find(pages.begin(), pages.end(), g->texture) == pages.end()) pages.push_back(g->texture);
        // Stored by value, so the comparison below does not depend on where the atlas keeps its
        // own entries while more are added.
        placed.push_back(*g);
    }
    EXPECT_EQ(pages.size(), GlyphAtlas::kPages);
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(logContains("the glyph atlas is full"));
    const auto texels = [](const AtlasGlyph& g) {
        const float n = float(GlyphAtlas::kPageSize);
        // Rounded and not cut off: a texture coordinate times the page size may come out just
        // below the whole number it stands for, and truncating would move the edge by one texel.
        return std::array<int, 4>{int(std::lround(g.uv0.x * n)), int(std::lround(g.uv0.y * n)),
                                  int(std::lround(g.uv1.x * n)), int(std::lround(g.uv1.y * n))};
    };
    for (size_t i = 0; i < placed.size(); ++i) {
        const std::array<int, 4> a = texels(placed[i]);
        // One clear texel is kept along the borders of the page as well, not only between glyphs.
        EXPECT_GE(std::min(a[0], a[1]), 1);
        EXPECT_LE(std::max(a[2], a[3]), GlyphAtlas::kPageSize - 1);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            if (placed[j].texture != placed[i].texture) continue;
            const std::array<int, 4> b = texels(placed[j]);
            // Two glyphs are apart if a free texel separates them along x or along y. If one ends
            // at 100, the other has to start at 101 or later; touching at 100 would let filtering
            // pick up its neighbour.
            const bool apart = b[0] >= a[2] + 1 || a[0] >= b[2] + 1 || b[1] >= a[3] + 1 || a[1] >= b[3] + 1;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j;
        }
    }
}

TEST(FontLibraryTest, CharactersTheFaceLacksComeFromAnotherShippedFace) {
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    FontFace* const primary = fonts.face("default");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->name, "NotoSans-Regular");
    EXPECT_TRUE(primary->hasGlyph(U'A'));
    // Samples of several scripts and a symbol. The check asks only that the face found has the
    // character, not which face it is, so the shipped fonts may be rearranged.
    for (const char32_t c : {U'Д', U'ő', U'ệ', U'ก', U'遊', U'ゲ', U'한', U'✔'}) {
        // Converted to a number so that a failure names the code point instead of depending on how
        // a char32_t is printed.
        SCOPED_TRACE(uint32_t(c));
        EXPECT_TRUE(fonts.faceFor(c, primary)->hasGlyph(c));
    }
}

TEST(FontLibraryTest, ACharacterNoFaceHasIsCountedWithOneWarning) {
    Log::setEcho(false);
    Log::clear();
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    FontFace& primary = *fonts.face("default");
    // Far wider than the texts, so the counts below are not affected by a lack of room.
    const TextBox box{Rect{0, 0, 400, 40}};
    TextLayout::layout(fonts, primary, "Gold ب", 16, box);
    EXPECT_EQ(fonts.missingGlyphs(), 1u);
    // The count runs on over all layouts and takes every occurrence: 1 from before and 2 from here
    // make 3. The warning is given once for the character, however often it comes up.
    TextLayout::layout(fonts, primary, "بب", 16, box);
    EXPECT_EQ(fonts.missingGlyphs(), 3u);
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(logContains("U+0628"));
}

// A line too wide for its rect is laid out whole at a smaller size when the style asks; a line that
// fits, or wrapped text, keeps its size.
TEST(TextLayoutTest, ShrinkToFitLaysATooWideLineOutWholeInsideItsRect) {
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    FontFace& primary = *fonts.face("default");
    struct Case {
        const char* text;
        bool shrink, wrap, fits;
    };
    for (const Case& c :
         {Case{"Promezhutochnyy itog", false, false, false}, Case{"Promezhutochnyy itog", true, false, true},
          Case{"Main", true, false, true}, Case{"Promezhutochnyy itog", true, true, true}}) {
        SCOPED_TRACE(std::string(c.text) + (c.shrink ? ", shrink" : "") + (c.wrap ? ", wrap" : ""));
        const TextBox box{Rect{10, 0, 200, 120}, TextAnchor::MiddleLeft, nullptr, c.wrap, c.shrink};
        const std::vector<PlacedGlyph> glyphs = TextLayout::layout(fonts, primary, c.text, 40, box);
        ASSERT_FALSE(glyphs.empty());
        float right = 0.0f;
        for (const PlacedGlyph& g : glyphs)
            right = std::max(right, g.pen.x);
        EXPECT_EQ(right < 210.0f, c.fits) << "last pen at " << right;
        // Wrapped, the long text takes three lines, more than the rect's height holds at 40.
        EXPECT_EQ(glyphs.front().pixelSize < 40, c.shrink && std::string(c.text) != "Main");
        const std::string text = c.text;
        EXPECT_GE(glyphs.size(), text.size() - size_t(std::count(text.begin(), text.end(), ' ')))
            << "every letter is laid out";
    }
}

// A rect lower than the font's line shrinks the text until its line fits the height too.
TEST(TextLayoutTest, ShrinkToFitFitsTheHeightOfALowRect) {
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    FontFace& primary = *fonts.face("default");
    const int padding[4] = {12, 12, 0, 10};
    const TextBox box{Rect{0, 648, 320, 72}, TextAnchor::MiddleCenter, padding, false, true};
    const std::vector<PlacedGlyph> glyphs = TextLayout::layout(fonts, primary, "Main", 64, box);
    ASSERT_FALSE(glyphs.empty());
    primary.setPixelSize(glyphs.front().pixelSize);
    EXPECT_LT(glyphs.front().pixelSize, 64);
    EXPECT_LE(float(primary.face->size->metrics.height) / 64.0f, 62.0f) << "the line fits 72 less 10";
}

TEST(FontLibraryTest, AnUnknownFontNameIsOneWarningAndTheDefaultFaceDraws) {
    Log::setEcho(false);
    Log::clear();
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    EXPECT_EQ(fonts.face("NotoSansThai-Regular")->name, "NotoSansThai-Regular");
    // Asked for twice to show that the unknown name is remembered: both calls return the default
    // face and only one line is logged.
    EXPECT_EQ(fonts.face("Comic"), fonts.face("default"));
    EXPECT_EQ(fonts.face("Comic"), fonts.face("default"));
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(logContains("font \"Comic\" is not in Assets/Fonts/fonts.json"));
}

TEST_F(TextRenderTest, WithoutAnyFontTheTextIsOneWarningAndIsSkipped) {
    std::filesystem::remove_all(dataDir / "Assets/Fonts");
    // Made again after the fonts are gone, so it cannot draw with faces that the renderer from
    // SetUp() might already have read.
    renderer = std::make_unique<OffscreenRenderer>(scene->assets(), kSize, kSize);
    gui().label(Rect{0, 0, 64, 32}, "Hello", nullptr);
    gui().label(Rect{0, 32, 64, 32}, "again", nullptr);
    gui().endFrame();
    draw();
    EXPECT_EQ(coverage(Rect{0, 0, 64, 64}).inside, 0);
    // Counts the lines with this text and not the whole log, so other messages do not matter. Two
    // labels ask for the missing font, and one warning is due.
    int warnings = 0;
    for (const LogLine& l : Log::lines())
        warnings += l.text.find("font \"default\" is not found") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

// Every texel with alpha, and the filter's margin around it, lies in a cover rect; rects do not overlap,
// and wholly empty cells are left out.
TEST(ImageCoverTest, RectsHoldEveryShowingTexelAndLeaveEmptyCellsOut) {
    constexpr int kWidth = 128;
    constexpr int kHeight = 64;
    struct Case {
        const char* name;
        // A plain function pointer, which works because none of the lambdas below captures
        // anything.
        bool (*shows)(int x, int y);
        size_t rects; // 0: any number but not the whole image
    };
    const std::array<Case, 4> cases = {{
        {"opaque", [](int, int) { return true; }, 1},
        {"empty", [](int, int) { return false; }, 0},
        {"one texel", [](int x, int y) { return x == 70 && y == 33; }, 0},
        {"ring",
         [](int x, int y) {
             const float r = std::hypot(float(x) - 64.0f, float(y) - 32.0f);
             return r > 24.0f && r < 30.0f;
         },
         0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Colour stays zero and only alpha is written, so the cover has to be found from alpha
        // alone.
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[(size_t(y) * kWidth + size_t(x)) * 4 + 3] = c.shows(x, y) ? 255 : 0;
        const ImageCover cover(pixels.data(), kWidth, kHeight);
        // Counts the rects that hold a point. The point is given in texels and divided by the
        // image size, because the rects are in shares of the image from 0 to 1.
        const auto covered = [&](float x, float y) {
            return int(std::count_if(cover.rects().begin(), cover.rects().end(), [&](const Rect& r) {
                return r.contains(Vec2(x / kWidth, y / kHeight));
            }));
        };
        float area = 0.0f;
        for (const Rect& r : cover.rects())
            area += r.width * r.height;
        if (std::string(c.name) == "empty") {
            EXPECT_TRUE(cover.rects().empty());
            continue;
        }
        if (c.rects == 1) {
            ASSERT_EQ(cover.rects().size(), 1u);
            EXPECT_FLOAT_EQ(area, 1.0f);
            continue;
        }
        // The ring has a radius of 30, so even its full disc is about 2830 of 8192 texels, or 0.35
        // of the image. The limit of 0.6 leaves room for the cells being square.
        EXPECT_LT(area, 0.6f) << "the see-through rest is left out";
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool near = false;
                // True when a showing texel lies within the margin in any direction. It may ask
                // for places outside the image, which is harmless because the shapes are formulas
                // and not lookups.
                for (int dy = -ImageCover::kMargin; dy <= ImageCover::kMargin && !near; ++dy)
                    for (int dx = -ImageCover::kMargin; dx <= ImageCover::kMargin && !near; ++dx)
                        near = c.shows(x + dx, y + dy);
                // Sampled at the middle of the texel, which keeps the point off the edges of rects
                // that end on whole texels.
                const int n = covered(float(x) + 0.5f, float(y) + 0.5f);
                // An overlap would draw a translucent texel twice and make it too strong, so no
                // texel may be held by two rects, near or not.
                EXPECT_LE(n, 1) << x << "," << y;
                if (near) {
                    EXPECT_EQ(n, 1) << x << "," << y;
                }
            }
        if (std::string(c.name) == "ring") {
            EXPECT_EQ(covered(64.5f, 32.5f), 0) << "the hole in the middle";
        }
    }
}

// Meshes uploaded to a small offscreen context of their own.
class GpuMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            // A machine without a usable GL context skips these tests instead of failing them;
            // after a skip here the test body does not run.
            device = std::make_unique<GlDevice>(GlDevice::Mode::Offscreen, "test", 16, 16);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no GL context: " << e.what();
        }
    }
    // Meshes are locals of the test bodies and so are destroyed before the device whose GL
    // functions they were given.
    std::unique_ptr<GlDevice> device;
};

// A wide mesh of many triangles is cut into small pieces that follow one another, hold all its vertices
// and leave no triangle outside every piece's sphere; a small mesh stays whole.
TEST_F(GpuMeshTest, AWideMeshIsCutIntoSmallPiecesThatHoldAllItsTriangles) {
    // A flat grid of separate triangles one unit apart, each half a unit in size: 10 across gives
    // 100 triangles and 300 vertices, 64 across gives 4096 and 12288.
    const auto sheet = [](int across) {
        MeshData data;
        for (int i = 0; i < across; ++i)
            for (int j = 0; j < across; ++j) {
                const Vec3 p(float(i) - float(across) / 2.0f, 0.0f, float(j));
                for (const Vec3 d : {Vec3(0, 0, 0), Vec3(0.5f, 0, 0), Vec3(0, 0, 0.5f)})
                    data.vertices.push_back({p + d, Vec3(0, 1, 0), Vec2(0.0f)});
            }
        return data;
    };
    const GpuMesh small(device->gl(), sheet(10));
    ASSERT_EQ(small.pieces().size(), 1u);
    EXPECT_EQ(small.pieces()[0].count, 300);

    const MeshData data = sheet(64);
    const GpuMesh wide(device->gl(), data);
    ASSERT_GT(wide.pieces().size(), 16u);
    // Each piece has to start where the one before ended, and the sum has to reach the number of
    // vertices. Together this shows that none is lost or held twice, and a count divisible by 3
    // that no triangle is cut.
    GLint next = 0;
    for (const GpuMesh::Piece& p : wide.pieces()) {
        EXPECT_EQ(p.first, next);
        EXPECT_EQ(p.count % 3, 0);
        // An eighth of the sheet is 8 units, with a half diagonal of about 5.7. A sphere around
        // the whole sheet would need about 45, so 12 tells the two apart with room to spare.
        EXPECT_LT(p.radius, 12.0f) << "a piece is a cell of an eighth of the sheet, not the sheet";
        next += p.count;
    }
    EXPECT_EQ(next, GLsizei(data.vertices.size()));
    EXPECT_EQ(wide.closedWinding(), 0) << "a sheet is open";

    // The order of the triangles may change in the cut, so each one is looked for in all pieces.
    // Some sphere has to hold all three of its corners, with a small allowance for rounding.
    for (size_t t = 0; t < data.vertices.size(); t += 3) {
        int holders = 0;
        for (const GpuMesh::Piece& p : wide.pieces()) {
            bool all = true;
            for (size_t k = 0; k < 3; ++k)
                all = all && glm::distance(p.centre, data.vertices[t + k].position) <= p.radius + 1e-4f;
            holders += all ? 1 : 0;
        }
        EXPECT_GE(holders, 1) << "triangle " << t / 3;
    }
}

// Closed meshes are told by their winding seen from outside; a missing face or a face turned the
// other way leaves a mesh open.
TEST_F(GpuMeshTest, ClosedMeshesAreToldByTheirWindingAndOpenOnesAreNot) {
    // A tetrahedron, each face counter-clockwise seen from outside.
    const std::array<Vec3, 4> p = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    // Corner numbers of the four faces. Every edge is walked once in each direction, for example
    // from 0 to 2 in the first face and from 2 to 0 in the third, which is what makes the mesh
    // closed and its winding consistent.
    const std::array<std::array<int, 3>, 4> outward = {{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
    // Builds the mesh from the first `faces` faces, with all of them reversed if asked and the
    // face `turned` flipped on top; -1 flips none.
    const auto mesh = [&](int faces, bool reversed, int turned) {
        MeshData data;
        for (int f = 0; f < faces; ++f) {
            std::array<int, 3> c = outward[size_t(f)];
            // Swapping two corners reverses a triangle. The inequality acts as an exclusive or: a
            // face that is both reversed and turned is swapped twice in effect, so it is left as
            // the table has it.
            if (reversed != (f == turned)) std::swap(c[1], c[2]);
            // Corners are repeated for each face and all normals are the same, so closedness and
            // direction can only be told from the positions and their order.
            for (const int i : c)
                data.vertices.push_back({p[size_t(i)], Vec3(0, 0, 1), Vec2(0.0f)});
        }
        return GpuMesh(device->gl(), data).closedWinding();
    };
    EXPECT_EQ(mesh(4, false, -1), 1);
    EXPECT_EQ(mesh(4, true, -1), -1);
    EXPECT_EQ(mesh(3, false, -1), 0) << "a face missing";
    EXPECT_EQ(mesh(4, false, 2), 0) << "a face turned";
}

// A mesh is a spread of specks when every one of its triangles is tiny beside the whole: a sheet of
// stars, not a model, nor a few specks close together, nor a sheet with one large triangle.
TEST(GpuMeshSpecks, OnlyMeshesOfTrianglesTinyBesideTheWholeAreSpecks) {
    const auto speck = [](std::vector<MeshVertex>& v, Vec3 at, float size) {
        for (const Vec3 d : {Vec3(0, 0, 0), Vec3(size, 0, 0), Vec3(size, 0, size), Vec3(0, 0, 0),
                             Vec3(size, 0, size), Vec3(0, 0, size)})
            v.push_back({at + d, Vec3(0, 1, 0), Vec2(0.0f)});
    };
    const auto sheet = [&](float size) {
        std::vector<MeshVertex> v;
        for (int i = 0; i < 20; ++i)
            speck(v, Vec3(float(i * 37 % 100), 0, float(i * 53 % 100)), size);
        return v;
    };
    std::vector<MeshVertex> withPlate = sheet(0.1f);
    for (const Vec3 p : {Vec3(0, 0, 0), Vec3(20, 0, 0), Vec3(0, 0, 20)})
        withPlate.push_back({p, Vec3(0, 1, 0), Vec2(0.0f)});
    std::vector<MeshVertex> one;
    speck(one, Vec3(0.0f), 0.1f);
    const struct {
        const char* what;
        std::vector<MeshVertex> vertices;
        bool specks;
    } cases[] = {
        {"tiny quads spread over 100 units", sheet(0.1f), true},
        {"quads a fiftieth of the spread", sheet(2.0f), false},
        {"a sheet with one large triangle", withPlate, false},
        {"one speck alone", one, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GpuMesh::areSpecks(c.vertices), c.specks) << c.what;
}

// Windows skip multisampling on drivers that shade on the CPU; real GPUs keep it.
TEST(SoftwareRendererTest, CpuDriversAreToldFromGpusByTheirRendererString) {
    // The string of a real GPU driver can name LLVM too, as the Radeon one does, so that word
    // alone must not mark a driver as running on the CPU.
    const std::array<std::pair<const char*, bool>, 6> cases = {{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mesa X11 swrast", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    }};
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(GlDevice::isSoftwareRenderer(renderer), software) << renderer;
}

// A window opens single-sampled and is reopened 4x multisampled only on a GPU; offscreen devices keep
// their first context and multisample in their own framebuffers.
TEST(SoftwareRendererTest, OnlyWindowsOnGpusAreReopenedMultisampled) {
    // The same renderer strings appear with both modes, which shows that each condition counts: a
    // GPU offscreen is refused for its mode, and a window on llvmpipe for its renderer.
    const struct {
        GlDevice::Mode mode;
        const char* renderer;
        bool multisample;
    } cases[] = {
        {GlDevice::Mode::Window, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {GlDevice::Mode::Window, "Google SwiftShader", false},
        {GlDevice::Mode::Window, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", true},
        {GlDevice::Mode::Window, "", true},
        {GlDevice::Mode::Offscreen, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {GlDevice::Mode::Offscreen, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlDevice::wantsMultisampling(c.mode, c.renderer), c.multisample) << c.renderer;
}

} // namespace

// A texture file that is not a PNG is an error naming the file: the image decoder's other formats took
// cut-short pixmaps for images without pixels, or read past their end.
TEST(TextureDecode, AFileThatIsNotAPngIsAnError) {
    for (const char* bytes : {"P666", "P6 4 0 255\n"}) {
        try {
            TextureCache::decode(bytes, "Assets/Textures/cut.png");
            ADD_FAILURE() << bytes << " decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Assets/Textures/cut.png"), std::string::npos) << e.what();
        }
    }
}
