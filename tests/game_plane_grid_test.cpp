// The autopilot's grid of targets: a rectangle's cells must hold every point inside it, each cell in
// the list's order, or a scan through the grid would miss a target or sum in another order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "PlaneGrid.h"

namespace {

// A field with clusters, points on one spot, points on cell borders and one far away; y varies and
// must not matter.
std::vector<Vec3> field() {
    std::vector<Vec3> points;
    for (int i = 0; i < 400; ++i) {
        const float a = float(i) * 2.399963f;
        const float r = float(i % 37) * 3.1f;
        points.emplace_back(r * std::cos(a), float(i % 5) - 2.0f, r * std::sin(a) - 40.0f);
    }
    for (int i = 0; i < 20; ++i)
        points.emplace_back(12.0f, 0.0f, -7.0f);
    for (int i = -5; i <= 5; ++i)
        points.emplace_back(float(i) * 8.0f, 0.0f, float(i) * 8.0f);
    points.emplace_back(5000.0f, 0.0f, -3000.0f);
    return points;
}

std::vector<uint32_t> inside(const std::vector<Vec3>& points, const Vec3& low, const Vec3& high) {
    std::vector<uint32_t> found;
    for (uint32_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i];
        if (p.x >= low.x && p.x <= high.x && p.z >= low.z && p.z <= high.z) found.push_back(i);
    }
    return found;
}

TEST(PlaneGridTest, RectanglesGatherEveryPointInsideThemInListOrderWithinEachCell) {
    const std::vector<Vec3> points = field();
    PlaneGrid grid;
    grid.build(points.size(), [&](size_t i) { return points[i]; });
    const struct {
        Vec3 low, high;
    } rectangles[] = {
        {{-10, 0, -50}, {10, 0, -30}},        // inside a cluster
        {{12, 5, -7}, {12, -5, -7}},          // a single spot shared by twenty points, y reversed
        {{-40, 0, -40}, {40, 0, 40}},         // the diagonal row on the cells' borders
        {{4999, 0, -3001}, {5001, 0, -2999}}, // the lone far point
        {{-9000, 0, 9000}, {-8000, 0, 9500}}, // off the grid
        {{-1e30f, 0, -1e30f}, {1e30f, 0, 1e30f}},
    };
    for (const auto& r : rectangles) {
        std::vector<uint32_t> found;
        grid.gather(r.low, r.high, found);
        const std::vector<uint32_t> expected = inside(points, r.low, r.high);
        for (const uint32_t i : expected)
            EXPECT_NE(std::find(found.begin(), found.end(), i), found.end())
                << "point " << i << " missed, rectangle from " << r.low.x << "," << r.low.z;
        std::vector<uint32_t> sorted = found;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a point gathered twice";
    }
    std::vector<uint32_t> all;
    grid.gather(Vec3(-1e30f), Vec3(1e30f), all);
    EXPECT_TRUE(grid.covers(Vec3(-1e30f), Vec3(1e30f)));
    EXPECT_FALSE(grid.covers(Vec3(-10.0f), Vec3(10.0f)));
    ASSERT_EQ(all.size(), points.size());
    // The twenty points on one spot share a cell and come in the list's order.
    std::vector<uint32_t> spot;
    grid.gather(Vec3(12, 0, -7), Vec3(12, 0, -7), spot);
    std::vector<uint32_t> shared;
    std::copy_if(spot.begin(), spot.end(), std::back_inserter(shared),
                 [&](uint32_t i) { return points[i].x == 12.0f && points[i].z == -7.0f; });
    ASSERT_EQ(shared.size(), 20u);
    EXPECT_TRUE(std::is_sorted(shared.begin(), shared.end()));
}

TEST(PlaneGridTest, RebuildingForgetsThePointsBefore) {
    std::vector<Vec3> points(300, Vec3(1.0f, 0.0f, 1.0f));
    PlaneGrid grid;
    grid.build(points.size(), [&](size_t i) { return points[i]; });
    points = {Vec3(-3.0f, 0.0f, 2.0f), Vec3(7.0f, 0.0f, -4.0f)};
    grid.build(points.size(), [&](size_t i) { return points[i]; });
    std::vector<uint32_t> found;
    grid.gather(Vec3(-100.0f), Vec3(100.0f), found);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<uint32_t>{0, 1}));
    found.clear();
    grid.gather(Vec3(6.0f, 0.0f, -5.0f), Vec3(8.0f, 0.0f, -3.0f), found);
    EXPECT_NE(std::find(found.begin(), found.end(), 1u), found.end());
}

} // namespace
