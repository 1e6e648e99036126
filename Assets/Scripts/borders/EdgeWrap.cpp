/*
 * Carries the ship across the playfield by rewriting one coordinate: an opposite edge at x 100
 * with inset -20 puts it at x 80.
 */
#include "borders/EdgeWrap.h"

#include "Tags.h"
#include "engine/scene/SceneObject.h"

void wrapShipAcross(SceneObject& entering, const Ref<SceneObject>& oppositeEdge, EdgeAxis axis, float inset) {
    if (entering.name() != Tags::kShipName) return;
    const Vec3 edge = oppositeEdge->position();
    Vec3 p = entering.position();
    if (axis == EdgeAxis::X)
        p.x = edge.x + inset;
    else
        p.z = edge.z + inset;
    entering.setPosition(p);
}
