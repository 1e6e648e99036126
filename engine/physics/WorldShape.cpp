/*
 * Turns colliders into shapes placed in the world and answers bounds, overlap and ray queries on
 * them. WorldShape::place folds pose and scale into a centre, axes, half extents and a radius, and
 * the queries work from those values alone. A capsule is treated as a segment with a radius, so
 * its overlap tests compare a squared distance with a squared reach, while two boxes go through a
 * separating-axis test. Queries that need a box's own frame get there through toLocal and
 * directionToLocal, which skip the rotation when the box is axis-aligned.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kAlignedTolerance = 1e-6f;
// Serves both as a squared length below which a segment or direction counts as zero (a length of
// about 0.001) and as padding in the box-box test.
constexpr float kParallelTolerance = 1e-6f;

float maxComponent(const Vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}
float lengthSquared(const Vec3& v) {
    return glm::dot(v, v);
}

// Index of the world axis that `axis` lies along (either sign), or -1 when it is tilted.
int worldAxisOf(const Vec3& axis) {
    // An axis passes when its other two components are nearly zero: (0, -1, 0) fails at k = 0
    // because y is -1, then returns 1.
    for (int k = 0; k < 3; ++k) {
        const float off1 = axis[(k + 1) % 3];
        const float off2 = axis[(k + 2) % 3];
        if (std::fabs(off1) <= kAlignedTolerance && std::fabs(off2) <= kAlignedTolerance) return k;
    }
    return -1;
}

// Squared distance from the segment a + t·d, t in [0, 1], to the box [-h, h] centred on the origin.
// The squared distance is a convex quadratic between the parameters where the segment crosses a face
// plane, so the exact minimum is the best of the clamped vertices of those pieces.
float segmentToBoxDistanceSquared(const Vec3& a, const Vec3& d, const Vec3& h) {
    // Two ends plus at most two face crossings on three axes gives eight cuts.
    float cuts[8];
    int count = 0;
    cuts[count++] = 0.0f;
    cuts[count++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Without movement on this axis there is no crossing, and the division below would be by
        // zero.
        if (d[i] == 0.0f) continue;
        for (const float plane : {-h[i], h[i]}) {
            const float t = (plane - a[i]) / d[i];
            if (t <= 0.0f || t >= 1.0f) continue;
            // Insertion keeps the cuts sorted (at most eight of them).
            int slot = count++;
            for (; slot > 0 && cuts[slot - 1] > t; --slot)
                cuts[slot] = cuts[slot - 1];
            cuts[slot] = t;
        }
    }
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = cuts[k];
        const float t1 = cuts[k + 1];
        // No coordinate crosses a face plane inside a piece, so its midpoint tells for the whole
        // piece which axes lie outside the box and on which side.
        const float mid = 0.5f * (t0 + t1);
        Vec3 target{0.0f};
        bool outside[3] = {false, false, false};
        float slope = 0.0f;
        float curvature = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + d[i] * mid;
            if (p >= -h[i] && p <= h[i]) continue;
            outside[i] = true;
            target[i] = p < 0.0f ? -h[i] : h[i];
            // Half the derivative of the squared distance is slope + curvature * t, so the vertex
            // lies at -slope / curvature.
            slope += d[i] * (a[i] - target[i]);
            curvature += d[i] * d[i];
        }
        // Zero curvature means the distance is constant over the piece, so t0 serves as well as
        // any other point. With h = (1, 1, 1), a = (-3, 2, 0) and d = (6, 0, 0), the first piece
        // ends at t = 1/3 with squared distance 1, and the middle piece, outside in y alone, stays
        // at 1.
        const float t = curvature > 0.0f ? std::clamp(-slope / curvature, t0, t1) : t0;
        float distance = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (!outside[i]) continue;
            const float e = a[i] + d[i] * t - target[i];
            distance += e * e;
        }
        best = std::min(best, distance);
    }
    return best;
}

// Squared distance between the segments p1 + s·d1 and p2 + t·d2, s and t in [0, 1].
float segmentToSegmentDistanceSquared(const Vec3& p1, const Vec3& d1, const Vec3& p2, const Vec3& d2) {
    const Vec3 r = p1 - p2;
    const float a = lengthSquared(d1);
    const float e = lengthSquared(d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    // Segments shorter than the tolerance are treated as points, which keeps the divisions by a
    // and e below away from zero.
    if (a <= kParallelTolerance && e <= kParallelTolerance) return lengthSquared(r);
    if (a <= kParallelTolerance) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kParallelTolerance) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Takes the closest point on the infinite lines, clamped to the first segment. For
            // parallel lines denom is 0 and s may start at 0, because the clamping of t below
            // recomputes it when needed.
            s = denom > 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its segment it is pinned to that end and s is solved again for the end
            // point. For x-axis segments from 0 to 2 and from 3 to 5, s = 0 gives t = -1.5, so t
            // becomes 0, s becomes 1 and the squared distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return lengthSquared((p1 + d1 * s) - (p2 + d2 * t));
}

// Needs a unit dir, because the quadratic's leading coefficient is taken as 1. From 5 units in
// front of a sphere of radius 1, b = -5 and c = 24, so the discriminant is 1 and the hit is at 4.
std::optional<float> rayToSphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius) {
    const Vec3 m = origin - center;
    const float c = lengthSquared(m) - radius * radius;
    if (c <= 0.0f) return 0.0f;
    const float b = glm::dot(m, dir);
    // The origin is outside here, so a ray heading away from the centre cannot hit.
    if (b > 0.0f) return std::nullopt;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return std::nullopt;
    return std::max(0.0f, -b - std::sqrt(discriminant));
}

} // namespace

WorldShape WorldShape::place(const ColliderShape& shape, const Pose& pose, const Vec3& scale) {
    // Sizes use the magnitude of the scale, while the centre offset uses its sign too, so a
    // mirrored object moves its collider to the other side.
    const Vec3 absScale = glm::abs(scale);
    WorldShape placed;
    placed.kind = shape.kind;
    // A collider centred on its object (most are) sits at the object's position.
    placed.center =
        shape.center == Vec3(0.0f) ? pose.position : pose.position + pose.rotation * (shape.center * scale);
    // The largest scale component keeps the shape a sphere: radius 1 under scale (1, 2, 1) becomes
    // 2. Rotation does not matter, so its matrix is not built.
    if (shape.kind == ShapeKind::Sphere) {
        placed.radius = shape.radius * maxComponent(absScale);
        return placed;
    }
    const glm::mat3 rotation = glm::mat3_cast(pose.rotation);
    switch (shape.kind) {
    case ShapeKind::Sphere:
        break;
    case ShapeKind::Box: {
        const Vec3 half = 0.5f * glm::abs(shape.size) * absScale;
        const int along[3] = {worldAxisOf(rotation[0]), worldAxisOf(rotation[1]), worldAxisOf(rotation[2])};
        // The three local axes must land on three different world axes for the half extents to be
        // reordered without loss.
        placed.axisAligned = along[0] >= 0 && along[1] >= 0 && along[2] >= 0 && along[0] != along[1] &&
                             along[1] != along[2] && along[0] != along[2];
        // The half extents are stored in world order and axes keeps its default world axes, so
        // code that reads axes still works. A quarter turn about z maps half extents (1, 2, 3) to
        // (2, 1, 3).
        if (placed.axisAligned) {
            for (int i = 0; i < 3; ++i)
                placed.halfExtents[along[i]] = half[i];
        } else {
            for (int i = 0; i < 3; ++i)
                placed.axes[i] = rotation[i];
            placed.halfExtents = half;
        }
        break;
    }
    case ShapeKind::Capsule: {
        const int axis = std::clamp(shape.direction, 0, 2);
        placed.axes[0] = rotation[axis];
        placed.radius = shape.radius * std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
        // The height includes both round caps, so the inner half length is half the height less
        // the radius. Height 2 with radius 0.5 leaves 0.5; a height below twice the radius leaves
        // 0, and the capsule becomes a sphere.
        placed.halfExtents.x = std::max(0.0f, 0.5f * shape.height * absScale[axis] - placed.radius);
        break;
    }
    }
    return placed;
}

Aabb WorldShape::boundsOfBoxOrCapsule() const {
    if (kind == ShapeKind::Box) {
        // The reach along a world axis is the sum of what the three box axes contribute to it,
        // whatever their signs.
        const Vec3 extent = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                            glm::abs(axes[2]) * halfExtents.z;
        return Aabb{center - extent, center + extent};
    }
    const Vec3 a = segmentStart();
    const Vec3 b = segmentEnd();
    return Aabb{glm::min(a, b) - Vec3(radius), glm::max(a, b) + Vec3(radius)};
}

bool WorldShape::overlaps(const WorldShape& other) const {
    // Swapping leaves the lower kind on the left, so the cases below need half the pairs. This
    // relies on ShapeKind's order being Sphere, Box, Capsule.
    if (kind > other.kind) return other.overlaps(*this);
    switch (kind) {
    case ShapeKind::Sphere:
        return other.overlapsSphere(center, radius);
    case ShapeKind::Box:
        return other.kind == ShapeKind::Box ? boxOverlapsBox(other) : boxOverlapsCapsule(other);
    case ShapeKind::Capsule:
        break;
    }
    return capsuleOverlapsCapsule(other);
}

std::optional<float> WorldShape::rayDistance(const Vec3& origin, const Vec3& unitDirection) const {
    switch (kind) {
    case ShapeKind::Box:
        return rayToBox(origin, unitDirection);
    case ShapeKind::Capsule:
        return rayToCapsule(origin, unitDirection);
    case ShapeKind::Sphere:
        break;
    }
    return rayToSphere(origin, unitDirection, center, radius);
}

Vec3 WorldShape::toLocal(const Vec3& point) const {
    return directionToLocal(point - center);
}

Vec3 WorldShape::directionToLocal(const Vec3& direction) const {
    if (axisAligned) return direction;
    // Dot products with the unit axes undo the rotation without changing lengths, so distances and
    // ray parameters stay in world units.
    return Vec3(glm::dot(direction, axes[0]), glm::dot(direction, axes[1]), glm::dot(direction, axes[2]));
}

float WorldShape::boxDistanceSquared(const Vec3& point) const {
    // Axes on which the point is within the box contribute 0, so a point inside is at distance 0.
    // Half extents of 1 and a local point (3, 0, -2) give an excess of (2, 0, 1), hence 5.
    const Vec3 excess = glm::max(glm::abs(toLocal(point)) - halfExtents, Vec3(0.0f));
    return lengthSquared(excess);
}

float WorldShape::segmentDistanceSquared(const Vec3& point) const {
    const Vec3 start = segmentStart();
    const Vec3 along = segmentEnd() - start;
    const float length2 = lengthSquared(along);
    // A capsule without an inner segment has length2 = 0, and its start stands for the whole
    // segment.
    const float t = length2 > 0.0f ? std::clamp(glm::dot(point - start, along) / length2, 0.0f, 1.0f) : 0.0f;
    return lengthSquared(point - (start + along * t));
}

bool WorldShape::overlapsSphere(const Vec3& sphereCenter, float sphereRadius) const {
    switch (kind) {
    case ShapeKind::Box:
        return boxDistanceSquared(sphereCenter) <= sphereRadius * sphereRadius;
    case ShapeKind::Capsule: {
        const float reach = sphereRadius + radius;
        return segmentDistanceSquared(sphereCenter) <= reach * reach;
    }
    case ShapeKind::Sphere:
        break;
    }
    const float reach = sphereRadius + radius;
    return lengthSquared(sphereCenter - center) <= reach * reach;
}

// Separating-axis test over the 15 candidate axes of two oriented boxes.
bool WorldShape::boxOverlapsBox(const WorldShape& box) const {
    const Vec3 offset = box.center - center;
    // Both boxes keep their half extents in world order here, so comparing the offset on three
    // axes is enough.
    if (axisAligned && box.axisAligned) {
        const Vec3 reach = halfExtents + box.halfExtents;
        return std::fabs(offset.x) <= reach.x && std::fabs(offset.y) <= reach.y &&
               std::fabs(offset.z) <= reach.z;
    }
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(axes[i], box.axes[j]);
            // When two edges are nearly parallel their cross product is almost zero and rounding
            // could report a false gap; the padding tips such cases towards overlap.
            absR[i][j] = std::fabs(r[i][j]) + kParallelTolerance;
        }
    }
    const Vec3 t = directionToLocal(offset);
    const Vec3& ha = halfExtents;
    const Vec3& hb = box.halfExtents;
    // The face normals of this box come first, then those of the other, then the nine edge pairs;
    // one gap proves the boxes apart.
    for (int i = 0; i < 3; ++i) {
        const float rb = hb.x * absR[i][0] + hb.y * absR[i][1] + hb.z * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha.x * absR[0][j] + ha.y * absR[1][j] + ha.z * absR[2][j];
        const float projected = t.x * r[0][j] + t.y * r[1][j] + t.z * r[2][j];
        if (std::fabs(projected) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The candidate is axis i of this box crossed with axis j of the other. It is not
            // normalised, but the reaches and the projected offset scale alike, so the comparison
            // holds.
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float projected = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(projected) > ra + rb) return false;
        }
    }
    return true;
}

bool WorldShape::boxOverlapsCapsule(const WorldShape& capsule) const {
    const Vec3 start = toLocal(capsule.segmentStart());
    const Vec3 along = directionToLocal(capsule.segmentEnd() - capsule.segmentStart());
    // In the box's frame the capsule is a segment, and it touches when the segment comes within
    // the radius.
    return segmentToBoxDistanceSquared(start, along, halfExtents) <= capsule.radius * capsule.radius;
}

bool WorldShape::capsuleOverlapsCapsule(const WorldShape& capsule) const {
    const Vec3 start = segmentStart();
    const Vec3 otherStart = capsule.segmentStart();
    const float distance2 = segmentToSegmentDistanceSquared(start, segmentEnd() - start, otherStart,
                                                            capsule.segmentEnd() - otherStart);
    const float reach = radius + capsule.radius;
    return distance2 <= reach * reach;
}

// Slab test in the box's own frame.
std::optional<float> WorldShape::rayToBox(const Vec3& origin, const Vec3& dir) const {
    const Vec3 o = toLocal(origin);
    const Vec3 d = directionToLocal(dir);
    // Starting at 0 makes a ray from inside return 0 and rejects a box behind the origin, whose
    // exit is negative.
    float enter = 0.0f;
    float exit = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces stays between them or misses; dividing by zero
        // would not tell which.
        if (d[i] == 0.0f) {
            if (std::fabs(o[i]) > halfExtents[i]) return std::nullopt;
            continue;
        }
        float near = (-halfExtents[i] - o[i]) / d[i];
        float far = (halfExtents[i] - o[i]) / d[i];
        if (near > far) std::swap(near, far);
        enter = std::max(enter, near);
        exit = std::min(exit, far);
        if (enter > exit) return std::nullopt;
    }
    return enter;
}

// The nearer of the two end spheres and the side of the cylinder between them.
std::optional<float> WorldShape::rayToCapsule(const Vec3& origin, const Vec3& dir) const {
    const Vec3 start = segmentStart();
    if (segmentDistanceSquared(origin) <= radius * radius) return 0.0f;
    std::optional<float> best = rayToSphere(origin, dir, start, radius);
    const std::optional<float> endHit = rayToSphere(origin, dir, segmentEnd(), radius);
    if (endHit && (!best || *endHit < *best)) best = endHit;

    const Vec3& axis = axes[0];
    const Vec3 m = origin - start;
    const Vec3 dPerp = dir - axis * glm::dot(dir, axis);
    const Vec3 mPerp = m - axis * glm::dot(m, axis);
    const float a = lengthSquared(dPerp);
    const float c = lengthSquared(mPerp) - radius * radius;
    // A ray along the axis, or one starting within the endless cylinder but outside the capsule,
    // can enter only through an end sphere.
    if (a <= kParallelTolerance || c <= 0.0f) return best;
    const float b = glm::dot(mPerp, dPerp);
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f) return best;
    // Removing the part along the axis reduces the side to a circle, but dPerp is not unit length,
    // so a stays in the formula.
    const float t = (-b - std::sqrt(discriminant)) / a;
    // The side counts only between the segment's ends, from 0 to its full length of 2 *
    // halfExtents.x.
    const float along = glm::dot(m + dir * t, axis);
    if (t >= 0.0f && along >= 0.0f && along <= 2.0f * halfExtents.x && (!best || t < *best)) best = t;
    return best;
}
