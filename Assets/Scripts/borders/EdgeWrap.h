#pragma once
#include "engine/scene/Ref.h"

class SceneObject;

// The coordinate axis an edge wraps along.
enum class EdgeAxis { X, Z };

// How far inside the opposite edge a wrapped ship comes back, clear of that edge's trigger.
constexpr float kWrapInset = 20.0f;

// Moves `entering`, when it is the ship, to `inset` units from `oppositeEdge` along `axis`
// (a negative inset lies below the edge's coordinate). Its other coordinates, its rotation and its
// body's motion stay as they are. Anything else entering an edge is left alone.
// Throws MissingReference when the ship enters and `oppositeEdge` is not set.
void wrapShipAcross(SceneObject& entering, const Ref<SceneObject>& oppositeEdge, EdgeAxis axis, float inset);
