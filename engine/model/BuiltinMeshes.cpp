/*
 * Builds each mesh anew as a plain list of triangles, three vertices each and no index buffer.
 * Flat faces go through addFlat(), which works out the normal and the corner order itself; curved
 * sides and the textured quad go through addQuad(), which takes finished vertices. make() picks
 * the generator by exact name.
 */
#include "engine/model/BuiltinMeshes.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
// Around the axis this is 15 degrees a step. roundBody() divides by a quarter of it, so it must be
// at least 4.
constexpr int kSegments = 24;

// A flat-shaded triangle whose normal points away from the origin.
void addFlat(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // a + b + c points from the origin towards the triangle's centre, so a negative dot product
    // means the normal faces inwards. Swapping b and c along with the negation keeps the corner
    // order in step with the normal. This needs a shape that surrounds the origin, and corners not
    // on one line.
    if (glm::dot(n, a + b + c) < 0.0f) {
        n = -n;
        std::swap(b, c);
    }
    m.vertices.push_back({a, n, Vec2(0.0f)});
    m.vertices.push_back({b, n, Vec2(0.0f)});
    m.vertices.push_back({c, n, Vec2(0.0f)});
}

// The corners must run around the edge, as the split is along a to c. Normals and corner order are
// taken as given.
void addQuad(MeshData& m, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c,
             const MeshVertex& d) {
    m.vertices.insert(m.vertices.end(), {a, b, c, a, c, d});
}

MeshData cube() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-0.5f, 0.5f}) {
            // For axis 0 and side 0.5 the centre is (0.5, 0, 0), u is half a unit along y and v
            // half a unit along z. The opposite side uses the same u and v, and addFlat() turns it
            // round.
            Vec3 u(0.0f), v(0.0f), centre(0.0f);
            centre[axis] = side;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            addFlat(m, centre - u - v, centre + u - v, centre + u + v);
            addFlat(m, centre - u - v, centre + u + v, centre - u + v);
        }
    return m;
}

// Latitude rings from the top pole to the bottom one; the upper half is lifted by `halfStretch` and the
// lower half lowered by it, which makes a capsule (the band between the two equators is its side).
MeshData roundBody(float radius, float halfStretch) {
    MeshData m;
    std::vector<std::vector<MeshVertex>> rings;
    const int half = kSegments / 2;
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere)
        for (int i = 0; i <= half / 2; ++i) {
            // Each hemisphere has 7 rings, so the equator occurs twice, once lifted and once
            // lowered. With a stretch of 0.5 the band between them runs from y = 0.5 to -0.5; with
            // 0 it has no height, which leaves a sphere.
            const float theta = kPi * 0.5f * (float(hemisphere) + float(i) / float(half / 2));
            const float lift = hemisphere == 0 ? halfStretch : -halfStretch;
            std::vector<MeshVertex> ring;
            // The last point repeats the first position with u = 1 instead of 0; sharing one point
            // would run the texture backwards across the last segment.
            for (int j = 0; j <= kSegments; ++j) {
                const float phi = 2.0f * kPi * float(j) / float(kSegments);
                const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi));
                ring.push_back({n * radius + Vec3(0.0f, lift, 0.0f), n,
                                Vec2(float(j) / float(kSegments), 1.0f - theta / kPi)});
            }
            rings.push_back(std::move(ring));
        }
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int j = 0; j < kSegments; ++j)
            addQuad(m, rings[r][j], rings[r][j + 1], rings[r + 1][j + 1], rings[r + 1][j]);
    return m;
}

MeshData cylinder() {
    MeshData m;
    for (int j = 0; j < kSegments; ++j) {
        const float a0 = 2.0f * kPi * float(j) / float(kSegments);
        const float a1 = 2.0f * kPi * float(j + 1) / float(kSegments);
        const Vec3 n0(std::cos(a0), 0.0f, std::sin(a0));
        const Vec3 n1(std::cos(a1), 0.0f, std::sin(a1));
        const Vec3 up(0.0f, 1.0f, 0.0f);
        // The side takes the radial normals n0 and n1, so it shades as round. The caps have
        // vertices of their own with flat normals, which keeps the rim sharp.
        addQuad(m, {n0 * 0.5f + up, n0, Vec2(0.0f)}, {n1 * 0.5f + up, n1, Vec2(0.0f)},
                {n1 * 0.5f - up, n1, Vec2(0.0f)}, {n0 * 0.5f - up, n0, Vec2(0.0f)});
        for (const float y : {1.0f, -1.0f}) {
            const Vec3 c(0.0f, y, 0.0f);
            addFlat(m, c, n0 * 0.5f + c, n1 * 0.5f + c);
        }
    }
    return m;
}

MeshData ship() {
    MeshData m;
    const Vec3 nose(0.0f, 0.0f, 1.5f), top(0.0f, 0.35f, -0.5f), bottom(0.0f, -0.2f, -0.5f);
    const Vec3 left(-1.1f, 0.0f, -1.3f), right(1.1f, 0.0f, -1.3f), tail(0.0f, 0.05f, -0.9f);
    // Both wings use the same corner order although they mirror each other; addFlat() sorts out
    // which triangles to turn.
    for (const Vec3& wing : {left, right}) {
        addFlat(m, nose, wing, top);
        addFlat(m, nose, wing, bottom);
        addFlat(m, wing, tail, top);
        addFlat(m, wing, tail, bottom);
    }
    return m;
}

// This face lies in a plane through the origin, where addFlat() could not tell inside from
// outside, so its normal is given by hand.
MeshData quad() {
    MeshData m;
    const Vec3 n(0.0f, 0.0f, -1.0f);
    addQuad(m, {Vec3(-0.5f, -0.5f, 0.0f), n, Vec2(0.0f, 0.0f)},
            {Vec3(0.5f, -0.5f, 0.0f), n, Vec2(1.0f, 0.0f)}, {Vec3(0.5f, 0.5f, 0.0f), n, Vec2(1.0f, 1.0f)},
            {Vec3(-0.5f, 0.5f, 0.0f), n, Vec2(0.0f, 1.0f)});
    return m;
}

} // namespace

std::optional<MeshData> BuiltinMeshes::make(std::string_view name) {
    if (name == "cube") return cube();
    if (name == "sphere") return roundBody(0.5f, 0.0f);
    if (name == "capsule") return roundBody(0.5f, 0.5f);
    if (name == "cylinder") return cylinder();
    if (name == "quad") return quad();
    if (name == "ship") return ship();
    return std::nullopt;
}
