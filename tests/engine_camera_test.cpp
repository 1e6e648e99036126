// Camera projection: viewport points, screen rays and the matrices against the frustum.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestScene.h"
#include "engine/core/MissingReference.h"
#include "engine/scene/CameraProjection.h"

namespace {

// Each component is compared on its own with an absolute tolerance, so eps does not grow with the
// size of the coordinates.
void expectVecNear(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The field of view is in degrees. Every camera made here is marked main; a test that needs
// another kind clears the flag afterwards.
Camera camera(float fov, float nearPlane = 0.3f, float farPlane = 1000.0f) {
    Camera c;
    c.main = true;
    c.fieldOfView = fov;
    c.nearPlane = nearPlane;
    c.farPlane = farPlane;
    return c;
}

// Half the view's height at depth 1 for a vertical field of view of 60 degrees: tan 30.
const float kTan30 = std::tan(30.0f * kDegToRad);
// kAspect repeats these two numbers and has to change with them, since the expected widths are
// built from it.
const Vec2 kScreen(1280.0f, 720.0f);
const float kAspect = 1280.0f / 720.0f;

TEST(CameraProjection, ViewportPointsLieOnTheFrustumAtTheirDepth) {
    // The quaternion takes w first, so this is no rotation: the camera sits at the origin looking
    // along +z and world z equals depth.
    const CameraProjection view(Vec3(0.0f), Quat(1, 0, 0, 0), camera(60.0f), kScreen);
    const float depth = 7.0f;
    const float h = depth * kTan30;
    const float w = h * kAspect;
    struct Case {
        Vec3 viewport;
        Vec3 world;
    };
    // A viewport point holds x and y from 0 to 1, starting at the bottom left, and the depth in z.
    // In the last case x = 0.75 lies halfway from the centre to the right edge, so at depth 2 it
    // is 0.5 * 2 * tan 30 * aspect = tan 30 * aspect, which is w / 7 because w was taken at depth
    // 7.
    const Case cases[] = {
        {{0, 0, depth}, {-w, -h, depth}},     {{1, 1, depth}, {w, h, depth}},
        {{0, 1, depth}, {-w, h, depth}},      {{1, 0, depth}, {w, -h, depth}},
        {{0.5f, 0.5f, depth}, {0, 0, depth}}, {{0.75f, 0.5f, 2}, {w / 7, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "," << c.viewport.y << "," << c.viewport.z);
        expectVecNear(view.viewportToWorld(c.viewport), c.world);
    }
}

TEST(CameraProjection, PortraitScreensKeepTheFieldOfViewAcrossAndGrowItUpright) {
    // The field of view spans the shorter side. At 768x1024 the half width stays tan 30 = 0.577
    // and the half height becomes 0.577 * 1024 / 768 = 0.770. The square screen is the boundary,
    // where both rules give the same answer.
    const struct {
        Vec2 screen;
        float halfWidth;
        float halfHeight;
    } cases[] = {
        {{768, 1024}, kTan30, kTan30 * 1024.0f / 768.0f},
        {{1080, 2400}, kTan30, kTan30 * 2400.0f / 1080.0f},
        {{800, 800}, kTan30, kTan30},
        {kScreen, kTan30 * kAspect, kTan30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        const CameraProjection view(Vec3(0.0f), Quat(1, 0, 0, 0), camera(60.0f), c.screen);
        expectVecNear(view.viewportToWorld(Vec3(1, 1, 1)), Vec3(c.halfWidth, c.halfHeight, 1));
        // The unturned camera at the origin makes world and camera space the same, so the
        // projection matrix can be tested without the view matrix. The frustum's corner must land
        // on the clip corner (1, 1).
        const Vec4 clip = view.projectionMatrix() * Vec4(c.halfWidth, c.halfHeight, 1, 1);
        EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-4f);
    }
}

TEST(CameraProjection, TurnedAndMovedCameraCarriesTheFrustumWithIt) {
    // Yaw 90 looks along +x; the camera's right then points along -z (left-handed, y up).
    const Vec3 eye(1, 2, 3);
    const CameraProjection view(eye, eulerToQuat({0, 90, 0}), camera(60.0f), kScreen);
    const float depth = 5.0f;
    const float h = depth * kTan30;
    const float w = h * kAspect;
    expectVecNear(view.viewportToWorld({0.5f, 0.5f, depth}), eye + Vec3(depth, 0, 0));
    expectVecNear(view.viewportToWorld({1, 0.5f, depth}), eye + Vec3(depth, 0, -w));
    expectVecNear(view.viewportToWorld({0.5f, 1, depth}), eye + Vec3(depth, h, 0));

    // Pitch 90 looks straight down; the view's top then points along +z.
    const CameraProjection down(eye, eulerToQuat({90, 0, 0}), camera(60.0f), kScreen);
    expectVecNear(down.viewportToWorld({0.5f, 1, depth}), eye + Vec3(0, -depth, h));
    expectVecNear(down.viewportToWorld({1, 0.5f, depth}), eye + Vec3(w, -depth, 0));
}

TEST(CameraProjection, MatricesMapViewportPointsBackToClipSpace) {
    const Quat turn = eulerToQuat({20, 130, 10});
    const CameraProjection view(Vec3(-4, 6, 9), turn, camera(45.0f, 0.5f, 200.0f), Vec2(800, 600));
    const Mat4 viewProjection = view.projectionMatrix() * view.viewMatrix();
    struct Case {
        Vec3 viewport;
        float ndcZ;
    };
    // Depths 0.5 and 200 are the near and far planes, which map to -1 and 1. NAN marks a depth
    // between them whose z is not checked.
    const Case cases[] = {{{0, 0, 0.5f}, -1.0f}, {{1, 1, 200.0f}, 1.0f}, {{0.25f, 0.9f, 30.0f}, NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "," << c.viewport.y << "," << c.viewport.z);
        const Vec4 clip = viewProjection * Vec4(view.viewportToWorld(c.viewport), 1.0f);
        EXPECT_NEAR(clip.w, c.viewport.z, 1e-3f) << "w is the depth in front of the camera";
        const Vec3 ndc = Vec3(clip) / clip.w;
        // Viewport 0 to 1 becomes -1 to 1: the point (0.25, 0.9) gives (-0.5, 0.8).
        EXPECT_NEAR(ndc.x, 2.0f * c.viewport.x - 1.0f, 1e-4f);
        EXPECT_NEAR(ndc.y, 2.0f * c.viewport.y - 1.0f, 1e-4f);
        if (!std::isnan(c.ndcZ)) {
            EXPECT_NEAR(ndc.z, c.ndcZ, 1e-4f);
        }
    }
}

TEST(CameraProjection, ScreenCentreRayRunsAlongTheForwardAxisFromTheNearPlane) {
    const Quat turn = eulerToQuat({30, 45, 0});
    const Vec3 eye(3, 10, -2);
    const CameraProjection view(eye, turn, camera(60.0f, 0.3f), kScreen);
    const Ray ray = view.screenPointToRay(kScreen * 0.5f);
    expectVecNear(ray.direction, forwardOf(turn));
    // The ray starts on the near plane, 0.3 ahead of the eye, not at the eye itself.
    expectVecNear(ray.origin, eye + 0.3f * forwardOf(turn));
}

TEST(CameraProjection, CornerRayPassesThroughTheViewportCornerAtEveryDepth) {
    const CameraProjection view(Vec3(5, 1, 0), eulerToQuat({10, 200, 0}), camera(70.0f), kScreen);
    const Ray ray = view.screenPointToRay(kScreen); // top right
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    for (const float depth : {1.0f, 40.0f}) {
        const Vec3 corner = view.viewportToWorld({1, 1, depth});
        // Measured from the ray's own origin; both depths lie beyond the near plane at 0.3, so the
        // difference points forward.
        const Vec3 toCorner = corner - ray.origin;
        expectVecNear(glm::normalize(toCorner), ray.direction);
    }
    const Ray bottomLeft = view.screenPointToRay(Vec2(0.0f));
    expectVecNear(glm::normalize(view.viewportToWorld({0, 0, 9}) - bottomLeft.origin), bottomLeft.direction);
}

TEST(CameraProjection, ZeroScreenSizeGivesFiniteResults) {
    // Width over height would be 0 / 0 here, and a NaN would spread into every result. Only
    // finiteness is checked, not particular values.
    const CameraProjection view(Vec3(0.0f), Quat(1, 0, 0, 0), camera(60.0f), Vec2(0.0f));
    const Vec3 corner = view.viewportToWorld({1, 1, 7});
    const Ray ray = view.screenPointToRay(Vec2(0.0f));
    for (const float v : {corner.x, corner.y, corner.z, ray.direction.x, ray.direction.y, ray.direction.z})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(CameraProjection, MainCameraOfTheSceneUsesItsPoseAndScreen) {
    auto scene = makeTestScene();
    // The scene has no camera yet, so asking for the main one throws.
    EXPECT_THROW((void)CameraProjection::ofMainCamera(*scene), MissingReference);

    SceneObject& side = scene->createObject("side");
    side.camera = camera(60.0f);
    // Created first but not main, so taking simply the first camera found would give the wrong
    // pose and field of view.
    side.camera->main = false;
    SceneObject& eye = scene->createObject("eye");
    eye.camera = camera(90.0f);
    eye.setPosition({0, 4, 0});
    eye.setEulerAngles({0, 180, 0});
    scene->setScreenSize(Vec2(1000, 500));

    // fov 90 at depth 2: half height 2, half width 4; facing -z, the view's right is -x.
    const CameraProjection view = CameraProjection::ofMainCamera(*scene);
    // The eye at (0, 4, 0) plus 4 along -x, 2 up and 2 along -z.
    expectVecNear(view.viewportToWorld({1, 1, 2}), Vec3(-4, 6, -2));
    // An object without a camera throws even though the scene now has a main one.
    EXPECT_THROW((void)CameraProjection(scene->createObject("plain"), kScreen), MissingReference);
}

} // namespace
